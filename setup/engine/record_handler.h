#pragma once
// RecordHandler: carries out the rows of one kind of record section. Rows
// reach it with their %name% references already expanded. A handler never
// stops the run for a bad row: it notes the row in error.log or drops it.

#include <string>

class RecordHandler {
public:
  virtual ~RecordHandler() = default;
  virtual void ApplyRow(const std::string& row) = 0;
};
