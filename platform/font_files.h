// font_files.h: finding a font file among the fonts of the system
// (fontconfig's list of installed fonts).
#pragma once

#include <string>

namespace vk::platform {

// The path of an installed TrueType font that name names: its file name
// (with or without ".ttf", any case) or its family (any case; the regular
// style preferred). False when no installed font has that name, or when
// the list of installed fonts cannot be had.
bool find_system_font(const char* name, std::string* path);

// The choice of find_system_font among the lines of a listing, each
// "file<TAB>families<TAB>styles" (families and styles separated by commas).
bool pick_listed_font(const std::string& listing, const char* name, std::string* path);

}  // namespace vk::platform
