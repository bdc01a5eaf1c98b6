// The page of the pictures, DIR/index.html, as the output thread writes it:
// the jobs' page records in their order, gathered into blocks and written
// under the file's temporary name; put in place under its own name only
// when the run has listed everything, so that a run broken off leaves no
// half page. The first failure is kept and the rest of the page dropped.
#ifndef KESTRIX_KESTRIX_OUTPUTS_PAGE_FILE_H_
#define KESTRIX_KESTRIX_OUTPUTS_PAGE_FILE_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kestrix/formats/result.h"
#include "kestrix/system/output_folder.h"

class PageFile {
 public:
  // The bytes gathered before they are written.
  static constexpr std::size_t kBlockSize = 64 * 1024;

  // The page written into file, which is dropped (its temporary file
  // removed) unless Finish puts it in place.
  explicit PageFile(std::unique_ptr<FileWriter> file);

  // Appends bytes of the page.
  void Put(std::string_view bytes);
  // Writes what is held and puts the file in place; the first Error met,
  // and then no file of the page's name is changed.
  Status Finish();

 private:
  // Writes what is held.
  void WriteHeld();

  std::unique_ptr<FileWriter> file_;
  std::string held_;
  std::optional<Error> failure_;
};

#endif  // KESTRIX_KESTRIX_OUTPUTS_PAGE_FILE_H_
