// state.h: the interpreter's process-wide state. The interpreter runs on one
// thread; each module reads and writes its own group of fields here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "value.h"

namespace vsl {

constexpr int kMaxInputFiles = 8;
constexpr int kMaxStatements = 3000;
constexpr int kMaxStatementLength = 1024;
constexpr int kMaxNesting = 8;  // IF levels, loops, SWITCH blocks

struct CommandOptions {
  bool version_box = false;
  bool output_window = false;
  bool data_file_given = false;
  std::string data_file_name;
  bool include_file_given = false;
  std::string include_file_name;
  bool include_file_used = false;
  bool device_given = false;
  std::string device_keyword;
  bool script_given = false;
  std::string script_name;
};

struct InputFileEntry {
  std::FILE* file = nullptr;
  std::string file_name;
  std::int32_t record_counter = 0;
  bool included = false;
};

struct IfLevel {
  std::int8_t loop_depth_at_if, switch_depth_at_if;
  bool taken, active;
};

struct LoopRecord {
  std::int32_t variable_index;
  std::int32_t start_index;
  std::int32_t int_limit, int_step;
  double double_limit, double_step;
  std::int8_t if_depth, switch_depth;
  bool inactive;
};

struct SwitchRecord {
  std::int32_t case_value;
  std::int8_t if_depth, loop_depth;
  bool inactive;
};

struct RoutineLevel {
  int kind = 0;  // 0 subroutine, 1 function, 2 callback routine, 3 callback function
  int argument_count = 0;
  int keyword_count = 0;
  int saved_count = 0;
  int result_index = -1;
  bool labels_defined = false;
  int input_depth = 0;  // size of the input stack after the level opened its file; 0 when it opened none
};

struct Interpreter {
  // Program (options, mode, log).
  CommandOptions options;
  bool interactive = false;
  bool saved_interactive = false;
  int errors_reported = 0;  // error lines printed; a script run then ends with status 1
  bool log_on = false;
  std::FILE* log_file = nullptr;
  std::string log_name;

  // Variables and labels.
  ValueRecord variables[kMaxVariables];
  LabelRecord labels[kMaxLabels];
  int routine_level = 0;

  // Reader: input files, statement store.
  std::vector<InputFileEntry> inputs;
  std::vector<std::string> stored;  // stored.size() is stored_count
  int replay_index = 0;
  bool recording = false;
  bool keep_reading = true;
  std::string current_statement;

  // Control statements.
  int if_inactive = 0, goto_search = 0, loop_skip = 0;
  int switch_search = 0, switch_break = 0, return_seen = 0;
  int skip_sum = 0;
  IfLevel if_levels[kMaxNesting];
  int if_depth = 0;
  LoopRecord loops[kMaxNesting];
  int loop_depth = 0;
  int loop_exit_mode = 0;
  int loop_skip_depth = 0;
  SwitchRecord switches[kMaxNesting];
  int switch_depth = 0;
  int switch_break_depth = 0;
  char search_label[kNameSize] = {};
  int goto_if_depth = 0, goto_loop_depth = 0, goto_switch_depth = 0;

  // Routine levels: entry 0 is the main script.
  std::vector<RoutineLevel> levels = std::vector<RoutineLevel>(1);
  char called_routine_name[kNameSize] = {};
  int first_parameter = -1, last_parameter = -1;
  double callback_result = 0.0;

  int stored_count() const { return static_cast<int>(stored.size()); }
  bool live() const { return replay_index >= stored_count(); }
};

extern Interpreter g;

}  // namespace vsl
