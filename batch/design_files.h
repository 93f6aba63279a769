#pragma once

// Many design files at once: the files of a folder, and each file read and
// run on every core, the results handed on in the order of the files.
//
//   std::vector<std::string> paths = FilesInFolder(folder, recursive, error);
//   RunFiles<Row>(paths, make, consume, options);
//
// make(index, file, out) fills the result of one file on a worker thread
// (several at once: it must only read shared state; it may move from file,
// which is its own); consume(index, out) receives the results in file
// order on the calling thread, as RunOrdered does (batch/batch_engine.h).

#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/batch_engine.h"
#include "design/run_design.h"
#include "formats/design_code.h"
#include "formats/design_file.h"

namespace ferrovane::batch {

// A design file (or a design code, a path that is one) read and, when it
// could be read, run.
struct RunFile {
  const std::string* path = nullptr;
  DesignFile file;      // file.error set: not read, and not run
  Statblock statblock;  // the run of file.inputs
};

// The design files of a folder: its entries named "*.design"
// (IsDesignFileName) that are not hidden (no leading '.'), whatever they are
// but folders (a link that leads nowhere, a FIFO: the reader says why it is
// no design file), in name order (the byte order of their paths); with
// recursive, those of its subfolders too (not hidden ones). Files of other
// names (an export beside the designs) are no design files and left out.
// Empty with error set when the folder cannot be listed.
std::vector<std::string> FilesInFolder(const std::string& folder, bool recursive,
                                       std::error_code& error);

// Gives the calling thread a file table of its own (a copy of the
// process's), so that its opens and closes do not take the lock that every
// thread of the process shares. Only for a thread that hands no descriptor
// to another and opens none that must outlive it.
void OwnFileTable();

template <typename Result, typename Make, typename Consume>
bool RunFiles(const std::vector<std::string>& paths, Make make, Consume consume,
              const BatchOptions& options = {}) {
  const std::thread::id caller = std::this_thread::get_id();
  const auto makeWorker = [&paths, &make, caller] {
    if (std::this_thread::get_id() != caller) OwnFileTable();
    // One RunFile a worker, read into from file to file.
    return [&paths, &make, run = RunFile{}](std::size_t index, Result& out) mutable {
      run.path = &paths[index];
      if (IsDesignCode(paths[index])) {
        run.file = ReadDesignCode(paths[index]);
      } else {
        LoadDesignFile(paths[index], run.file);
      }
      run.statblock = run.file.error ? Statblock{} : RunDesign(run.file.inputs);
      make(index, run, out);
    };
  };
  return RunOrdered<Result>(paths.size(), makeWorker, consume, options);
}

}  // namespace ferrovane::batch
