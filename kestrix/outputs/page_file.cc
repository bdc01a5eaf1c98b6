#include "kestrix/outputs/page_file.h"

#include <utility>

PageFile::PageFile(std::unique_ptr<FileWriter> file) : file_(std::move(file)) {
  held_.reserve(kBlockSize);
}

void PageFile::Put(std::string_view bytes) {
  if (failure_) return;
  if (held_.size() + bytes.size() > kBlockSize) WriteHeld();
  if (bytes.size() >= kBlockSize) {
    if (Status written = file_->Write(bytes); !written) failure_ = written.error();
    return;
  }
  held_ += bytes;
}

void PageFile::WriteHeld() {
  if (!failure_ && !held_.empty()) {
    if (Status written = file_->Write(held_); !written) failure_ = written.error();
  }
  held_.clear();
}

Status PageFile::Finish() {
  WriteHeld();
  if (failure_) return *failure_;
  return file_->Commit();
}
