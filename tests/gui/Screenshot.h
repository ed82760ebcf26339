// Helpers of the programs that grab windows on a real X screen.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <map>

namespace veltrana {

inline int Fail(const char* what) {
  std::fprintf(stderr, "gui_screenshot: %s\n", what);
  return 1;
}

// The number of pixels of the area that differ from its most common colour.
inline int MarkedPixels(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  }
  int background = 0;
  for (const auto& entry : counts) background = std::max(background, entry.second);
  return area.width() * area.height() - background;
}

// The window as the screen shows it.
inline QImage Grab(QWidget& window) { return window.screen()->grabWindow(window.winId()).toImage(); }

inline bool SavePng(const QImage& shot, const QString& pngPath) {
  QDir().mkpath(QFileInfo(pngPath).absolutePath());
  return shot.save(pngPath, "PNG");
}

}  // namespace veltrana
