// The memory one job may hold beside its reading buffers for what it gathers
// while it lists a file: title data, the levels held until a WAD's directory
// has been read, their statistics, a map's pictures (docs/hostile-input.md).
// What asks for more than is left is refused: its fact is left unknown with
// a warning, and the listing goes on with what it has.
#ifndef KESTRIX_KESTRIX_LISTING_JOB_BUDGET_H_
#define KESTRIX_KESTRIX_LISTING_JOB_BUDGET_H_

#include <cstddef>
#include <cstdint>

// The budget of a job.
inline constexpr std::size_t kJobBudgetBytes = 32 * 1024 * 1024;

class JobBudget {
 public:
  explicit JobBudget(std::size_t bytes = kJobBudgetBytes) : left_(bytes) {}

  // Takes bytes from what is left: false, taking nothing, when fewer are left.
  [[nodiscard]] bool Take(std::size_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }
  // Gives back bytes taken before.
  void Give(std::size_t bytes) { left_ += bytes; }

  std::size_t Left() const { return left_; }

 private:
  std::size_t left_;
};

// A part of a job's budget held by one thing (the title data of a WAD, its
// held levels), given back when it goes.
class BudgetShare {
 public:
  // Takes from budget, which outlives this; null: no budget, every Take
  // granted.
  explicit BudgetShare(JobBudget* budget = nullptr) : budget_(budget) {}
  BudgetShare(BudgetShare&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
    other.bytes_ = 0;
  }
  BudgetShare& operator=(BudgetShare&& other) noexcept {
    if (this != &other) {
      GiveAll();
      budget_ = other.budget_;
      bytes_ = other.bytes_;
      other.bytes_ = 0;
    }
    return *this;
  }
  ~BudgetShare() { GiveAll(); }

  // Takes bytes more: false, taking nothing, when the budget has fewer left.
  [[nodiscard]] bool Take(std::size_t bytes) {
    if (budget_ != nullptr && !budget_->Take(bytes)) return false;
    bytes_ += bytes;
    return true;
  }
  // Takes bytes, or what the budget has left when that is less: for memory
  // already in use, which an estimate of it slightly passes.
  void TakeUpTo(std::size_t bytes) {
    const std::size_t left = Left();
    (void)Take(bytes < left ? bytes : left);
  }
  // What the budget has left; the most a size_t holds without one.
  std::size_t Left() const { return budget_ != nullptr ? budget_->Left() : SIZE_MAX; }
  std::size_t Bytes() const { return bytes_; }
  JobBudget* Budget() const { return budget_; }

 private:
  void GiveAll() {
    if (budget_ != nullptr) budget_->Give(bytes_);
    bytes_ = 0;
  }

  JobBudget* budget_;
  std::size_t bytes_ = 0;
};

#endif  // KESTRIX_KESTRIX_LISTING_JOB_BUDGET_H_
