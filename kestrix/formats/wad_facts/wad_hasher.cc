#include "kestrix/formats/wad_facts/wad_hasher.h"

#include <gcrypt.h>

#include <memory>
#include <utility>

#include "kestrix/formats/wad_facts/hashing_source.h"

namespace {

// libgcrypt's reason for err, through the call that is safe from any thread.
std::string ReasonOf(gcry_error_t err) {
  char reason[256];
  gpg_strerror_r(err, reason, sizeof reason);
  return reason;
}

// The digest of algorithm that handle holds, in lower-case hex.
std::string HexDigest(gcry_md_hd_t handle, int algorithm) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const unsigned char* digest = gcry_md_read(handle, algorithm);
  const unsigned int length = gcry_md_get_algo_dlen(algorithm);
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0F];
  }
  return hex;
}

}  // namespace

Status PrepareHashing() {
  // A function's static is initialised once, the other threads waiting,
  // which is the synchronisation libgcrypt asks of its first call.
  static const Status prepared = []() -> Status {
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) {
      return Error{std::string("libgcrypt ") + gcry_check_version(nullptr) + " is older than " +
                   GCRYPT_VERSION + ", which kestrix was built with"};
    }
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return {};
  }();
  return prepared;
}

Result<WadHasher> WadHasher::Start() {
  if (Status prepared = PrepareHashing(); !prepared) return prepared.error();
  gcry_md_hd_t handle = nullptr;
  if (gcry_error_t err = gcry_md_open(&handle, GCRY_MD_MD5, 0); err != 0) {
    return Error{"MD5: " + ReasonOf(err)};
  }
  WadHasher hasher(handle);
  if (gcry_error_t err = gcry_md_enable(handle, GCRY_MD_SHA256); err != 0) {
    return Error{"SHA-256: " + ReasonOf(err)};
  }
  return hasher;
}

WadHasher::WadHasher(WadHasher&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

WadHasher& WadHasher::operator=(WadHasher&& other) noexcept {
  std::swap(handle_, other.handle_);
  return *this;
}

WadHasher::~WadHasher() {
  if (handle_ != nullptr) gcry_md_close(handle_);
}

void WadHasher::Feed(const unsigned char* bytes, std::size_t size) {
  gcry_md_write(handle_, bytes, size);
}

WadDigests WadHasher::Finish() {
  WadDigests digests{HexDigest(handle_, GCRY_MD_MD5), HexDigest(handle_, GCRY_MD_SHA256)};
  gcry_md_reset(handle_);
  return digests;
}

Result<WadDigests> HashSource(WadHasher& hasher, ByteSource& source) {
  return HashingSource(source, hasher).Finish();
}
