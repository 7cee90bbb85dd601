// ply.cpp: PLY collection (plyini, plyfin) and its writer.
//
// The collector keeps the vertices in order of first appearance and a face
// list of counts and indices. Equal vertices (position and colour) are
// found through a hash table: the first occurrence is kept, -0.0 counts as
// 0.0, and not-a-number positions never reach it (points that are not
// finite are dropped). The face counts of the file are bytes, so a face of
// more than 255 vertices is written as a fan of faces that share its first
// vertex.
#include "device/ply.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/filever.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/pathemit.h"
#include "device/plotfile.h"
#include "device/records.h"
#include "velorc.h"

namespace vk {

namespace {

struct VertexKey {
  float x, y, z;
  std::uint8_t red, green, blue;
  bool operator==(const VertexKey& o) const {
    return x == o.x && y == o.y && z == o.z && red == o.red && green == o.green && blue == o.blue;
  }
};

struct VertexHash {
  std::size_t operator()(const VertexKey& k) const {
    std::uint32_t bits[3];
    std::memcpy(&bits[0], &k.x, 4);
    std::memcpy(&bits[1], &k.y, 4);
    std::memcpy(&bits[2], &k.z, 4);
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
    h = (h ^ (static_cast<std::uint32_t>(k.red) << 16 | k.green << 8 | k.blue)) * 1099511628211ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

constexpr std::size_t kVertexStep = 10000;  // vertices the arrays grow by
constexpr std::size_t kFaceStep = 40000;    // entries the face list grows by
constexpr int kMaxFace = 255;               // indices of one face in the file

}  // namespace

struct PlyCollector {
  std::vector<float> x, y, z;
  std::vector<std::uint8_t> red, green, blue;
  std::vector<std::int32_t> faces;  // per face its count, then its indices
  std::int64_t face_count = 0;
  std::unordered_map<VertexKey, std::int32_t, VertexHash> index;
};

void free_ply_collection(PlotContext* ctx) {
  delete ctx->ply_collector;
  ctx->ply_collector = nullptr;
}

namespace {

// Room for `more` entries, grown in whole steps.
template <class T>
void make_room(std::vector<T>& v, std::size_t more, std::size_t step) {
  const std::size_t need = v.size() + more;
  if (need <= v.capacity()) return;
  std::size_t cap = std::max(v.capacity(), step);
  while (cap < need) cap += step;
  v.reserve(cap);
}

std::uint8_t colour_byte(float fraction) {
  const float c = fraction >= 0.0f ? std::min(fraction, 1.0f) : 0.0f;  // not a number: 0
  return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

// The file's faces: a face of more than kMaxFace indices becomes a fan.
template <class Face>
void each_file_face(const PlyCollector& c, Face&& face) {
  const std::int32_t* f = c.faces.data();
  const std::int32_t* end = f + c.faces.size();
  while (f < end) {
    const int n = *f++;
    if (n <= kMaxFace) {
      face(f, n, nullptr);
    } else {
      // Neighbouring parts share an edge point, so that the fan is closed.
      for (int first = 1; first < n - 1;) {
        const int last = std::min(n - 1, first + kMaxFace - 2);
        face(f + first, last - first + 1, f);
        first = last;
      }
    }
    f += n;
  }
}

bool write_file(const PlyCollector& c, std::FILE* file, const char* object) {
  std::int64_t faces = 0;
  each_file_face(c, [&](const std::int32_t*, int, const std::int32_t*) { ++faces; });
  std::string out;
  out.reserve(1 << 16);
  out += "ply\nformat ascii 1.0\ncomment author: Velkor\ncomment object: ";
  for (const char* p = object; *p; ++p)
    if (*p != '\r' && *p != '\n') out += *p;
  out += "\nelement vertex " + std::to_string(c.x.size());
  out += "\nproperty float x\nproperty float y\nproperty float z\n";
  out += "property uchar red\nproperty uchar green\nproperty uchar blue\n";
  out += "element face " + std::to_string(faces);
  out += "\nproperty list uchar int vertex_indices\nend_header\n";
  bool ok = true;
  auto flush = [&](bool all) {
    if (!all && out.size() < (1u << 16)) return;
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), file) != out.size()) ok = false;
    out.clear();
  };
  OpText t;
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    t.clear();
    t.fix(c.x[i], 6).put(' ').fix(c.y[i], 6).put(' ').fix(c.z[i], 6).put(' ');
    t.num(c.red[i]).put(' ').num(c.green[i]).put(' ').num(c.blue[i]).put('\n');
    out.append(t.data(), static_cast<std::size_t>(t.size()));
    flush(false);
  }
  each_file_face(c, [&](const std::int32_t* idx, int n, const std::int32_t* lead) {
    t.clear();
    t.num(n + (lead ? 1 : 0));
    if (lead) t.put(' ').num(*lead);
    out.append(t.data(), static_cast<std::size_t>(t.size()));
    for (int i = 0; i < n; ++i) {
      t.clear();
      t.put(' ').num(idx[i]);
      out.append(t.data(), static_cast<std::size_t>(t.size()));
    }
    out += '\n';
    flush(false);
  });
  flush(true);
  return ok;
}

}  // namespace

void qqplyadd(PlotContext* ctx, const float* x, const float* y, const float* z, const float* red,
              const float* green, const float* blue, int n, int* error) {
  *error = 0;
  if (n < 1) return;
  PlyCollector* c = ctx->ply_collector;
  if (!c) {
    c = new (std::nothrow) PlyCollector();
    if (!c) {
      *error = 1;
      return;
    }
    ctx->ply_collector = c;
    set_device_release(ctx);
  }
  const std::size_t vertices = c->x.size(), entries = c->faces.size();
  std::vector<VertexKey> added;  // keys new to the table, taken back on failure
  int dropped = 0;
  try {
    const auto m = static_cast<std::size_t>(n);
    make_room(c->faces, m + 1, kFaceStep);
    for (auto* v : {&c->x, &c->y, &c->z}) make_room(*v, m, kVertexStep);
    for (auto* v : {&c->red, &c->green, &c->blue}) make_room(*v, m, kVertexStep);
    added.reserve(m);
    c->faces.push_back(0);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i])) {
        ++dropped;
        continue;
      }
      // -0.0 + 0.0 is 0.0: both zeros find the same vertex.
      const VertexKey key{x[i] + 0.0f, y[i] + 0.0f, z[i] + 0.0f, colour_byte(red[i]), colour_byte(green[i]),
                          colour_byte(blue[i])};
      const auto next = static_cast<std::int32_t>(c->x.size());
      const auto found = c->index.try_emplace(key, next);
      if (found.second) {
        added.push_back(key);
        c->x.push_back(x[i]);
        c->y.push_back(y[i]);
        c->z.push_back(z[i]);
        c->red.push_back(key.red);
        c->green.push_back(key.green);
        c->blue.push_back(key.blue);
      }
      c->faces.push_back(found.first->second);
      ++kept;
    }
    if (kept == 0) {
      c->faces.pop_back();
    } else {
      c->faces[entries] = kept;
      ++c->face_count;
    }
  } catch (const std::bad_alloc&) {
    for (const VertexKey& k : added) c->index.erase(k);
    for (auto* v : {&c->x, &c->y, &c->z}) v->resize(vertices);
    for (auto* v : {&c->red, &c->green, &c->blue}) v->resize(vertices);
    c->faces.resize(entries);
    *error = 1;
    return;
  }
  if (dropped > 0) {
    qqwarn(ctx, 2, "Points that are not finite are left out of the PLY file");
  }
}

void qqplywrt(PlotContext* ctx, const char* file, const char* object, int skip, int* error) {
  *error = 0;
  if (!skip) {
    char name[kPlotNameSize];
    qqstrcpy(name, file ? file : "", kPlotNameSize - 1);
    int code = 0;
    std::FILE* f = qqfcreate(ctx, name, kPlotNameSize, "w", &code);
    if (!f && code != 36) {
      // The version rule refused the name: the collection is kept, and a
      // later plyini adds to it.
      *error = code;
      return;
    }
    const PlyCollector empty;
    const bool written = f && write_file(ctx->ply_collector ? *ctx->ply_collector : empty, f, object ? object : "");
    if ((f && std::fclose(f) != 0) || !written) *error = 1;
  }
  free_ply_collection(ctx);
}

void discard_ply(PlotContext* ctx) {
  if (!ctx->ply_enabled) return;
  ctx->ply_enabled = 0;
  int error = 0;
  qqplywrt(ctx, "", "", 1, &error);
}

}  // namespace vk

using namespace vk;

extern "C" {

void plyini(const char* cmode) {
  PlotContext* ctx = qqctxany("plyini");
  if (ctx->ply_enabled) {
    qqwarn(ctx, 190, "Output to PLY format is already enabled");
    return;
  }
  if (qqkeyidx(ctx, "STAN", 1, cmode) == 0) return;
  ctx->ply_enabled = 1;
}

void plyfin(const char* cfile, const char* cobj) {
  PlotContext* ctx = qqgetctx(1, 3, "plyfin");
  if (!ctx) return;
  if (!ctx->ply_enabled) {
    qqwarn(ctx, 191, "Output to PLY format is not enabled");
    return;
  }
  ctx->ply_enabled = 0;
  char object[81];
  qqstrcpy(object, cobj ? cobj : "", 80);
  int error = 0;
  qqplywrt(ctx, cfile, object, 0, &error);
  if (error != 0) qqwarnc(ctx, error == 1 ? 36 : error);
}

}  // extern "C"
