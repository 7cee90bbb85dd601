// polyline.h: the point buffer of the PostScript and SVG writers. The
// points of a polyline are collected and handed to the writer 100 at a
// time; each part begins with the last point of the part before, so the
// parts join.
#pragma once

#include "device/driver.h"

namespace vk {

// Steps of the line entry of the PostScript and SVG writers (qqpsline,
// qqsvg); the pen codes of the line verb pass through it unchanged.
enum PathOp : int {
  kPathStart = 0,             // PostScript: lines may be written from here on
  kPathOpen = 1,              // SVG: the head of the file (x, y: canvas size minus one)
  kPathDraw = kPenDraw,       // a line to (x, y)
  kPathMove = kPenMove,       // the pen to (x, y)
  kPathWidth = 6,             // SVG: the line width x, in pixels
  kPathBreak = 9,             // writes what is collected; the next line starts at its end
  kPathFinish = 999,          // writes what is collected; no lines after it
};

template <class T>
class PathPoints {
 public:
  static constexpr int kCapacity = 100;

  void reset() {
    count_ = 0;
    last_x_ = last_y_ = T{};
  }

  // A line from the current point to (x, y). With drop_repeat a point equal
  // to the one before is left out (the first line of a part excepted).
  // write(x, y, n) takes each full part.
  template <class Write>
  void draw(T x, T y, bool drop_repeat, Write&& write) {
    if (count_ == 0) {
      x_[0] = last_x_;
      y_[0] = last_y_;
      count_ = 1;
    }
    if (drop_repeat && count_ > 1 && x == x_[count_ - 1] && y == y_[count_ - 1]) return;
    x_[count_] = x;
    y_[count_] = y;
    if (++count_ == kCapacity) {
      write(x_, y_, count_);
      x_[0] = x_[kCapacity - 1];
      y_[0] = y_[kCapacity - 1];
      count_ = 1;
    }
  }

  // Writes what is collected; the next line starts where this one ended.
  template <class Write>
  void end(Write&& write) {
    write(x_, y_, count_);
    if (count_ > 0) {
      last_x_ = x_[count_ - 1];
      last_y_ = y_[count_ - 1];
    }
    count_ = 0;
  }

  // Writes what is collected and moves the pen to (x, y).
  template <class Write>
  void move(T x, T y, Write&& write) {
    write(x_, y_, count_);
    x_[0] = x;
    y_[0] = y;
    count_ = 1;
  }

  // Writes what is collected; the polyline is over.
  template <class Write>
  void close(Write&& write) {
    write(x_, y_, count_);
    count_ = 0;
  }

 private:
  T x_[kCapacity];
  T y_[kCapacity];
  int count_ = 0;
  T last_x_{}, last_y_{};
};

}  // namespace vk
