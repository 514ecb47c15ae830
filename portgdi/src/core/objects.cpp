/*
 * Issues and retires object handles. ObjectTable::add fills a free or new slot and packs its
 * generation and index into the handle; take empties the slot and advances its generation, so the
 * old handle stops matching. Freed slots join a queue at lastFree_ and leave it at firstFree_.
 */
#include "objects.h"

#include <cstdlib>

namespace portgdi {

namespace {
constexpr unsigned kIndexBits = ObjectTable::kIndexBits;
constexpr uintptr_t kIndexMask = (uintptr_t(1) << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = sizeof(uintptr_t) == 8 ? 0xFFFFFFFFu : ((1u << (32 - kIndexBits)) - 1);
}  // namespace

Bitmap::~Bitmap() { std::free(bits); }

HGDIOBJ ObjectTable::add(std::unique_ptr<GdiObject> object) {
  uint32_t index;
  if (firstFree_ != 0) {
    index = firstFree_;
    firstFree_ = slots_[index].nextFree;
    // When the queue empties, the tail must be cleared too, or the next take would link its slot
    // behind one in use.
    if (firstFree_ == 0) lastFree_ = 0;
    slots_[index].nextFree = 0;
  } else {
    if (slots_.empty()) slots_.emplace_back();  // index 0 is reserved
    if (slots_.size() > kIndexMask) return nullptr;
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  if (!object->isStock) ++live_;
  slot.object = std::move(object);
  const uintptr_t v = (static_cast<uintptr_t>(slot.generation) << kIndexBits) | index;
  return reinterpret_cast<HGDIOBJ>(v);
}

std::unique_ptr<GdiObject> ObjectTable::take(const void* handle) {
  size_t index;
  uint32_t generation;
  if (!decode(handle, &index, &generation) || index >= slots_.size()) return nullptr;
  Slot& slot = slots_[index];
  if (!slot.object || slot.generation != generation) return nullptr;
  if (!slot.object->isStock) --live_;
  std::unique_ptr<GdiObject> object = std::move(slot.object);
  slot.generation = (slot.generation + 1) & kGenerationMask;
  // Generation 0 is skipped on wrap-around, since such a handle would equal its bare index and a
  // small integer would match it.
  if (slot.generation == 0) slot.generation = 1;
  const auto freed = static_cast<uint32_t>(index);
  if (lastFree_ != 0) {
    slots_[lastFree_].nextFree = freed;
  } else {
    firstFree_ = freed;
  }
  lastFree_ = freed;
  return object;
}

void ObjectTable::remove(const void* handle) { take(handle); }

Bitmap* selectedBitmap(const Dc& dc) { return findBitmap(dc.bitmap); }

}  // namespace portgdi
