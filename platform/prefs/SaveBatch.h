#pragma once
// Groups the saves of one change that spans several keys, in either store or both (a purchase:
// the price paid, the item owned, the item equipped), so that they reach the disk together or not
// at all: a crash or a kill before the batch ends leaves every key of it at its value from before.
// While a batch is open each Set changes memory at once as always, and its write joins the batch;
// the writes are on disk when the outermost batch ends. Batches nest: an inner one only joins the
// outer. With no data directory open a batch does nothing. Keep a batch to one change made on one
// thread: writes that other threads make meanwhile join it too.
namespace prefs {

class SaveBatch {
 public:
  SaveBatch();
  // Ends the batch unless Commit already has.
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

  // Ends the batch now. True when its writes are on disk (or held in memory because no data
  // directory is open); false, with one error line, when they could not be written: then none
  // of them is, and the new values hold for this run only.
  bool Commit();

 private:
  bool open_ = true;
};

}  // namespace prefs
