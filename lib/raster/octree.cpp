// octree.cpp: the octree colour quantiser, and the row and byte helpers
// that the palette image writers share.
#include "raster/octree.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace vk {

// The table is read only for one-channel rows, and out must have room for three bytes per pixel of
// the row.
void qqrowrgb(const PixelRows& rows, int y, const std::int32_t* table, std::uint8_t* out) {
  const std::uint8_t* p = rows.row(y);
  if (rows.channels == 1) {
    for (int x = 0; x < rows.width; ++x) {
      // The packed entry is cut into bytes from the top down: 0x00FF8000 gives 255, 128, 0.
      const std::uint32_t entry = static_cast<std::uint32_t>(table[p[x]]);
      *out++ = static_cast<std::uint8_t>(entry >> 16);
      *out++ = static_cast<std::uint8_t>(entry >> 8);
      *out++ = static_cast<std::uint8_t>(entry);
    }
  } else if (rows.channels == 3) {
    std::memcpy(out, p, static_cast<std::size_t>(rows.width) * 3);
  } else {
    for (int x = 0; x < rows.width; ++x, p += 4) {
      *out++ = p[0];
      *out++ = p[1];
      *out++ = p[2];
    }
  }
}

// Any mode other than 0 is laid out as three bytes per pixel. An empty region also gives false,
// before storage is touched. The rows only point into storage, so the caller must keep it alive
// and unresized while reading them.
bool qqjobrows(PlotContext* ctx, const ImageJob& job, int mode, std::vector<std::uint8_t>& storage, PixelRows* rows) {
  if (job.width < 1 || job.height < 1) return false;
  const int channels = mode == 0 ? 1 : 3;
  const std::size_t row = static_cast<std::size_t>(job.width) * channels;
  try {
    storage.resize(row * static_cast<std::size_t>(job.height));
  } catch (const std::bad_alloc&) {
    // A size beyond what the vector can ever hold raises length_error rather than bad_alloc, so
    // both end in the same false.
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  qqrowget(ctx, storage.data(), job.x, job.y, job.width, job.height, mode);
  rows->width = job.width;
  rows->height = job.height;
  rows->channels = channels;
  rows->data = storage.data();
  rows->row_bytes = row;
  return true;
}

// ---------------------------------------------------------------------------
// ImageBytes

ImageBytes::ImageBytes(ImageSink& sink) : sink_(sink), buffer_(kCapacity) {}

// With nothing collected no bytes are put, but the sink's state is still reported, so a final call
// tells whether the earlier puts went through.
bool ImageBytes::flush() {
  if (used_ > 0) sink_.put(buffer_.data(), used_);
  used_ = 0;
  return !sink_.failed() && !sink_.overflowed();
}

// The pointer holds only until the next reservation, which may flush and start again at the front
// or enlarge the buffer. Flushing before the resize leaves no pending bytes to carry over.
std::uint8_t* ImageBytes::reserve(std::size_t size) {
  if (used_ + size > buffer_.size()) {
    flush();
    if (size > buffer_.size()) buffer_.resize(size);
  }
  std::uint8_t* at = buffer_.data() + used_;
  used_ += size;
  return at;
}

void ImageBytes::put8(unsigned v) { *reserve(1) = static_cast<std::uint8_t>(v); }

void ImageBytes::put16le(unsigned v) {
  std::uint8_t* p = reserve(2);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void ImageBytes::put32le(std::uint32_t v) {
  std::uint8_t* p = reserve(4);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void ImageBytes::put(const void* data, std::size_t size) {
  if (size >= kCapacity) {  // large pieces go straight through
    // Bytes collected earlier must reach the sink first, or the output would be out of order.
    flush();
    sink_.put(data, size);
    return;
  }
  std::memcpy(reserve(size), data, size);
}

void ImageBytes::text(const char* s) { put(s, std::strlen(s)); }

// ---------------------------------------------------------------------------
// Octree

namespace {
// Takes one bit of each component, the highest at level 0. For 200, 100, 50 the top bits are 1, 0,
// 0, giving child 4; at level 1 they are 1, 1, 0, giving child 6.
inline int child_number(int red, int green, int blue, int level) {
  const int shift = 7 - level;
  return (((red >> shift) & 1) << 2) | (((green >> shift) & 1) << 1) | ((blue >> shift) & 1);
}
}  // namespace

Octree::Octree() {
  for (auto& head : reducible_) head = -1;
  nodes_.reserve(4096);
  // Epoch 0 differs from the starting epoch_ of 1, so an unused slot does not pass for a
  // remembered black, whose key is also 0.
  recent_.assign(std::size_t{1} << kRecentBits, Recent{0, 0, -1});
  // Every descent starts at index 0, so the root has to be the first node made.
  new_node(0);  // the root, index 0
}

std::int32_t Octree::new_node(int level) {
  std::int32_t n;
  // Folded-away nodes are chained through next_reducible, which a leaf does not otherwise need,
  // and are reused before the pool grows.
  if (free_list_ >= 0) {
    n = free_list_;
    free_list_ = nodes_[n].next_reducible;
  } else {
    n = static_cast<std::int32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  Node& node = nodes_[n];
  node.count = node.sum_red = node.sum_green = node.sum_blue = 0;
  for (auto& c : node.child) c = -1;
  node.level = static_cast<std::uint8_t>(level);
  node.leaf = 0;
  node.palette_index = 0;
  node.next_reducible = -1;
  // Eight levels of branching use up all eight bits of each component, so a level 8 node stands
  // for one exact colour and never enters a reducible list.
  if (level == 8) {
    node.leaf = 1;
    ++leaf_count_;
  } else {
    node.next_reducible = reducible_[level];
    reducible_[level] = n;
  }
  return n;
}

// Finds or builds the leaf for the colour and adds the pixel to its sums. The path may stop above
// level 8 at a folded node, which then absorbs every colour beneath it.
void Octree::add(int red, int green, int blue) {
  const std::uint32_t key = (static_cast<std::uint32_t>(red) << 16) | (green << 8) | blue;
  Recent& seen = recent_[(key * 2654435761u) >> (32 - kRecentBits)];
  std::int32_t n = 0;
  if (seen.colour == key && seen.epoch == epoch_) {
    n = seen.leaf;
  } else {
    while (!nodes_[n].leaf) {
      const int c = child_number(red, green, blue, nodes_[n].level);
      std::int32_t next = nodes_[n].child[c];
      if (next < 0) {
        next = new_node(nodes_[n].level + 1);  // may move the pool
        nodes_[n].child[c] = next;
      }
      n = next;
    }
  }
  Node& leaf = nodes_[n];
  ++leaf.count;
  leaf.sum_red += static_cast<std::uint64_t>(red);
  leaf.sum_green += static_cast<std::uint64_t>(green);
  leaf.sum_blue += static_cast<std::uint64_t>(blue);
  // The leaf is remembered only when nothing is folded, as folding could free it. Folding a node
  // with a single child leaves the leaf count unchanged, so one reduction may not be enough.
  if (leaf_count_ <= 256) {
    seen = Recent{key, epoch_, n};
    return;
  }
  while (leaf_count_ > 256) reduce();
  ++epoch_;  // leaves were folded: every remembered leaf may be gone
}

// Folds the head of the deepest non-empty reducible list into a leaf. All
// nodes below that level are leaves, so its children are leaves.
void Octree::reduce() {
  int level = 7;
  while (level > 0 && reducible_[level] < 0) --level;
  const std::int32_t n = reducible_[level];
  // Reached only when no interior node is left, the root included.
  if (n < 0) return;
  reducible_[level] = nodes_[n].next_reducible;
  Node& node = nodes_[n];
  // Counts and sums move up, so the folded leaf still yields the mean of all its pixels. Each
  // child goes to the free list and its link is cleared.
  for (auto& c : node.child) {
    if (c < 0) continue;
    Node& child = nodes_[c];
    node.count += child.count;
    node.sum_red += child.sum_red;
    node.sum_green += child.sum_green;
    node.sum_blue += child.sum_blue;
    child.next_reducible = free_list_;
    free_list_ = c;
    c = -1;
    --leaf_count_;
  }
  node.leaf = 1;
  ++leaf_count_;
}

void Octree::number(std::int32_t n, int* next, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
  Node& node = nodes_[n];
  if (node.leaf) {
    const int i = (*next)++;
    node.palette_index = static_cast<std::uint8_t>(i);
    const std::uint64_t count = node.count ? node.count : 1;
    // The mean is rounded down: reds 10 and 13 sum to 23 and give 11.
    red[i] = static_cast<std::uint8_t>(node.sum_red / count);
    green[i] = static_cast<std::uint8_t>(node.sum_green / count);
    blue[i] = static_cast<std::uint8_t>(node.sum_blue / count);
    return;
  }
  for (int c = 0; c < 8; ++c)
    if (nodes_[n].child[c] >= 0) number(nodes_[n].child[c], next, red, green, blue);
}

int Octree::finish(std::uint8_t red[256], std::uint8_t green[256], std::uint8_t blue[256]) {
  std::memset(red, 0, 256);
  std::memset(green, 0, 256);
  std::memset(blue, 0, 256);
  int next = 0;
  number(0, &next, red, green, blue);
  return next;
}

// Valid after finish() has numbered the leaves. A colour that was added always reaches a leaf; one
// that was not may meet a missing child and gets index 0.
int Octree::index(int red, int green, int blue) const {
  std::int32_t n = 0;
  while (!nodes_[n].leaf) {
    n = nodes_[n].child[child_number(red, green, blue, nodes_[n].level)];
    if (n < 0) return 0;
  }
  return nodes_[n].palette_index;
}

// Two passes are needed, since indices exist only once all pixels are added and the leaves
// numbered.
int qqoctreemap(const PixelRows& rows, Octree& tree, std::uint8_t* index, std::uint8_t red[256],
                std::uint8_t green[256], std::uint8_t blue[256]) {
  const int step = rows.channels;
  for (int y = 0; y < rows.height; ++y) {
    const std::uint8_t* p = rows.row(y);
    for (int x = 0; x < rows.width; ++x, p += step) tree.add(p[0], p[1], p[2]);
  }
  const int used = tree.finish(red, green, blue);
  // Indices of recent colours: (colour << 8 | index) + 1, 0 when empty.
  std::vector<std::uint32_t> recent(std::size_t{1} << 14, 0);
  for (int y = 0; y < rows.height; ++y) {
    const std::uint8_t* p = rows.row(y);
    for (int x = 0; x < rows.width; ++x, p += step) {
      const std::uint32_t key = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
      // The top 14 bits of the product pick one of the 16384 slots; colliding colours simply
      // replace each other. White with index 255 wraps to 0 and looks empty, yet slot - 1 still
      // ends in 255, so it costs only a repeated look-up.
      std::uint32_t& slot = recent[(key * 2654435761u) >> 18];
      if (slot == 0 || ((slot - 1) >> 8) != key)
        slot = ((key << 8) | static_cast<std::uint32_t>(tree.index(p[0], p[1], p[2]))) + 1;
      *index++ = static_cast<std::uint8_t>(slot - 1);
    }
  }
  return used;
}

// Works on count packed triples and writes only the used palette entries, also as triples.
// Allocation happens while the tree is built, so on -2 none of the outputs has been written.
int qqoctree(const std::uint8_t* rgb, std::size_t count, std::uint8_t* indices, std::uint8_t* palette, int* colours) {
  try {
    Octree tree;
    const std::uint8_t* p = rgb;
    for (std::size_t i = 0; i < count; ++i, p += 3) tree.add(p[0], p[1], p[2]);
    std::uint8_t red[256], green[256], blue[256];
    const int used = tree.finish(red, green, blue);
    for (int k = 0; k < used; ++k) {
      palette[3 * k] = red[k];
      palette[3 * k + 1] = green[k];
      palette[3 * k + 2] = blue[k];
    }
    p = rgb;
    // A pixel equal to the one before it copies that index and skips the descent.
    for (std::size_t i = 0; i < count; ++i, p += 3)
      indices[i] = static_cast<std::uint8_t>(
          i > 0 && std::memcmp(p, p - 3, 3) == 0 ? indices[i - 1] : tree.index(p[0], p[1], p[2]));
    *colours = used;
    return 0;
  } catch (const std::bad_alloc&) {
    return -2;
  }
}

int qqoctree(const PixelRows& rows, std::uint8_t* index, std::uint8_t red[256], std::uint8_t green[256],
             std::uint8_t blue[256]) {
  try {
    Octree tree;
    return qqoctreemap(rows, tree, index, red, green, blue);
  } catch (const std::bad_alloc&) {
    // A palette count is never negative, so -2 cannot be mistaken for one.
    return -2;
  }
}

}  // namespace vk
