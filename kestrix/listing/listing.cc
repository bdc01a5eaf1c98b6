#include "kestrix/listing/listing.h"

void Listing::Abandon(const ListedPath& where, const Error& error) {
  if (inWad_) {
    EndWad({{}, &error});
  } else {
    WriteError(where, error);
  }
}

MapReader& Listing::Maps() {
  if (!maps_) maps_ = std::make_unique<MapReader>();
  return *maps_;
}

Result<WadHasher*> Listing::Hasher() {
  if (!hasher_) hasher_.emplace(WadHasher::Start());
  if (!*hasher_) return hasher_->error();
  return &hasher_->value();
}
