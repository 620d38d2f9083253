/*
 * Keeps a fixed table of path slots, claimed and freed through atomic flags. Registering copies a
 * path into the first free slot and returns its index, which the caller later hands back to free
 * it; cleanup walks the table and removes the file of each used slot.
 */
#include "runtime/signal_cleanup.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "runtime/system/remove_file.h"

namespace tesselin {
namespace {

using NativeChar = std::filesystem::path::value_type;

constexpr std::size_t kSlotCount = 32;
constexpr std::size_t kSlotLength = 4096;
struct Slot {
  std::atomic<bool> used{false};
  std::array<NativeChar, kSlotLength> path{};
};
std::array<Slot, kSlotCount> g_slots;

}  // namespace

std::size_t RegisterTemporaryFile(const std::filesystem::path& path) {
  const auto& native = path.native();
  if (native.size() + 1 > kSlotLength) {
    return kNotRegistered;
  }
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    bool expected = false;
    if (g_slots[i].used.load() || !g_slots[i].used.compare_exchange_strong(expected, true)) {
      continue;
    }
    std::copy(native.begin(), native.end(), g_slots[i].path.begin());
    g_slots[i].path[native.size()] = 0;
    return i;
  }
  return kNotRegistered;
}

void UnregisterTemporaryFile(std::size_t entry) {
  if (entry < kSlotCount) {
    // Emptied before the slot is released: afterwards another thread may own it, and this write
    // would wipe that thread's path.
    g_slots[entry].path[0] = 0;
    g_slots[entry].used.store(false);
  }
}

void RemoveRegisteredTemporaryFiles() {
  for (auto& slot : g_slots) {
    if (slot.used.load() && slot.path[0] != 0) {
      system::RemoveFileNow(slot.path.data());
    }
  }
}

}  // namespace tesselin
