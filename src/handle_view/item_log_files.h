#pragma once
// The handle's log file as an item may switch it: an item that logs each part of its run into
// a file of its own (the functionality checks log each band apart) asks the handle it runs on
// for this interface; a handle without it keeps its one log file.

#include <string>

namespace QUORCalibrationLibrary {

class IItemLogFiles {
  public:
    // The pending lines go into the log file open now, which is closed, and `path` becomes the
    // log file, opened for appending; throws CQuorErrorStatus 3000 "Create log file failed"
    // when it cannot be opened.
    virtual void SwitchLogFile(const std::wstring& path) = 0;

  protected:
    ~IItemLogFiles() = default;
};

}  // namespace QUORCalibrationLibrary
