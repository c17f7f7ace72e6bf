// Seats held for members whose link dropped, and their return with a seat token.
#include "platform/rooms/Protocol.h"
#include "servers/common/Log.h"
#include "servers/rooms/RoomsServer.h"
#include "servers/rooms/RoomsSession.h"

namespace rooms_server {

using rooms::protocol::Op;

// Replaces the session's token, so at most one opens its seat. `seats_` maps the token to the
// connection's id while the link lives and to the held seat's id after HoldSeat.
void RoomsServer::IssueSeatToken(Session& s) {
  if (config_.seatGraceSeconds <= 0) return;
  seats_.erase(s.seatToken);
  s.seatToken = RandomId();
  seats_[s.seatToken] = s.connection.id();
  rooms::protocol::Begin(out_, Op::SeatToken);
  out_.WriteString(s.seatToken);
  out_.WriteDouble(config_.seatGraceSeconds);
  SendTo(s);
}

bool RoomsServer::HoldsSeat(const Session& s, const std::string& reason) const {
  // A player who said goodbye, or whom the service closed, has left; only a link that broke
  // keeps the seat.
  return s.room && !s.closing && !s.seatToken.empty() && config_.seatGraceSeconds > 0 && reason != "bye";
}

// Moves the member's state out of the session into `held_`, and the room keeps the member as
// present. Held ids must not collide with connection ids, since Member::session and `seats_` carry
// either kind and lookups try `sessions_` first.
void RoomsServer::HoldSeat(Session& s) {
  const std::uint64_t id = nextHeldId_++;
  HeldSeat seat;
  seat.token = s.seatToken;
  seat.roomKey = s.roomKey;
  seat.user = s.user;
  seat.nickname = s.nickname;
  seat.gameVersion = s.gameVersion;
  seat.properties = s.properties;
  seat.actor = s.actor;
  seat.deadlineMs = s.lastHeardMs + static_cast<std::int64_t>(config_.seatGraceSeconds * 1000);
  seat.received = s.received;
  seat.nextIndex = s.sent;
  seat.log = std::move(s.sentLog);
  if (Member* m = s.room->Find(s.actor)) m->session = id;
  seats_[seat.token] = id;
  rooms::protocol::Begin(out_, Op::PlayerAway);
  out_.WriteInt32(s.actor);
  out_.WriteBool(true);
  Broadcast(*s.room, s.actor);
  held_.emplace(id, std::move(seat));
  // With no room left in the session, its later Closed cannot take the member out of the room.
  s.room = nullptr;
  s.roomKey.clear();
  s.actor = 0;
  s.seatToken.clear();
}

// Puts a new connection in the place of a dropped one, with the token standing in for a sign-in.
// `had` is the number of counted messages the client received on the old connection, so it is also
// the index of the first one it lacks.
void RoomsServer::OnResume(Session& s, net::MessageReader& in) {
  std::string token;
  if (!rooms::protocol::ReadText(in, rooms::protocol::kMaxSeatTokenBytes, &token)) return Malformed(s, "resume");
  const std::uint32_t had = in.ReadUInt32();
  if (!in.ok()) return Malformed(s, "resume");
  auto fail = [&](const std::string& reason) {
    rooms::protocol::Begin(out_, Op::ResumeFailed);
    out_.WriteString(reason);
    s.connection.Send(out_, true);
    s.closing = true;
    s.connection.Disconnect("resume failed: " + reason);
  };
  auto it = seats_.find(token);
  if (it == seats_.end()) return fail("the seat is no longer held");
  // The old connection may not have timed out here yet: the seat moves over all the same.
  if (auto live = sessions_.find(it->second); live != sessions_.end()) {
    Session& old = *live->second;
    if (&old == &s || !old.room) return fail("the seat is no longer held");
    HoldSeat(old);
    old.closing = true;
    old.connection.Disconnect("the seat was resumed on another connection");
    it = seats_.find(token);
  }
  auto h = held_.find(it->second);
  if (h == held_.end()) return fail("the seat is no longer held");
  HeldSeat seat = std::move(h->second);
  held_.erase(h);
  seats_.erase(it);
  auto room = rooms_.find(seat.roomKey);
  Member* m = room == rooms_.end() ? nullptr : room->second->Find(seat.actor);
  // Indexes in the log run without gaps, so its front decides. With 30 to 41 kept, `had` 35
  // resends 35 to 41, while `had` 20 fails because 20 to 29 are gone.
  const bool complete = seat.log.empty() ? had >= seat.nextIndex : seat.log.front().index <= had;
  if (!m || !complete) {
    // The seat has already left `held_` and no timer will find it again, so the member must leave
    // the room here.
    if (m) VacateSeat(seat.roomKey, seat.actor);
    return fail(m ? "too much was missed" : "the seat is no longer held");
  }
  s.state = Session::State::Ready;
  s.user = seat.user;
  s.nickname = seat.nickname;
  s.gameVersion = seat.gameVersion;
  s.properties = seat.properties;
  s.room = room->second.get();
  s.roomKey = seat.roomKey;
  s.actor = seat.actor;
  m->session = s.connection.id();
  rooms::protocol::Begin(out_, Op::Resumed);
  out_.WriteUInt32(seat.received);
  SendTo(s);
  for (const Logged& e : seat.log) {
    if (e.index < had) continue;
    out_.Clear();
    out_.WriteBytes(e.bytes);
    SendTo(s);
  }
  IssueSeatToken(s);
  rooms::protocol::Begin(out_, Op::PlayerAway);
  out_.WriteInt32(s.actor);
  out_.WriteBool(false);
  Broadcast(*s.room, s.actor);
}

// The ids are collected first because erasing from `held_` would break the loop over it. A log
// grown past kMaxKept ends the hold before its deadline, which bounds the memory an absent member
// costs.
void RoomsServer::ExpireHeldSeats(std::int64_t now) {
  std::vector<std::uint64_t> expired;
  for (const auto& [id, seat] : held_)
    if (now >= seat.deadlineMs || seat.log.size() > kMaxKept) expired.push_back(id);
  for (std::uint64_t id : expired) {
    auto h = held_.find(id);
    const std::string key = h->second.roomKey;
    const std::int32_t actor = h->second.actor;
    seats_.erase(h->second.token);
    held_.erase(h);
    VacateSeat(key, actor);
  }
}

}  // namespace rooms_server
