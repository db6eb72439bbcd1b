// A small JSON reader for the tests: the export's manifest and the browser's messages.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace export_test {

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  // The member `name` of an object, or a null value.
  const Json& operator[](const std::string& name) const;
  bool Has(const std::string& name) const { return members.count(name) > 0; }
};

// False (with the place in `error`) when `text` is not one JSON value.
bool ParseJson(const std::string& text, Json& out, std::string& error);

}  // namespace export_test
