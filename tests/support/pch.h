// The headers nearly every test program reads, compiled once for all of
// them: GoogleTest and the standard library's containers, strings, streams
// and files. Only headers whose names live in namespaces: the program's own
// includes still say what each file needs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>
