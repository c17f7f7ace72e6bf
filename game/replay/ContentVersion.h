#pragma once
// What a recorded fight was made of besides its input: the shipped content and the build.
#include <string>

class ContentVersion {
 public:
  // "config V data H": the configuration's "version" and a hash of every file of the shipped
  // Data and Skeletons folders (paths and bytes). Computed once per assets folder.
  static const std::string& Current();
  // The build: source revision at configure time, compiler and build type.
  static const char* Build();
};
