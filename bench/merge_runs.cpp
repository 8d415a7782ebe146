// Merges the output of several runs of one benchmark into one, so that the spread from run to run
// shows: every table cell that holds a number in each run becomes "min / median / max" of the
// runs' numbers (a row's median becomes the min, median and max of the per-run medians), a "met"
// cell says in how many runs the goal was met, and a cell that reads the same in every run is
// kept. Lines outside the tables are kept from the first run when every run has them alike, and
// are listed run by run otherwise. The runs must be of one benchmark with the same arguments: their
// lines are matched one to one.
// Usage: merge_runs <output of run 1> <output of run 2> ...

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines readLines(const char* path) {
  std::ifstream in(path);
  Lines lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cells of a table row, trimmed; "| a | b |" gives {"a", "b"}.
Lines cellsOf(const std::string& row) {
  Lines cells;
  size_t start = row.find('|') + 1;
  for (size_t bar; (bar = row.find('|', start)) != std::string::npos; start = bar + 1)
    cells.push_back(trimmed(row.substr(start, bar - start)));
  return cells;
}

std::optional<double> numberIn(const std::string& cell) {
  if (cell.empty())
    return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(cell.c_str(), &end);
  if (end == cell.c_str() || trimmed(end) != "")
    return std::nullopt;
  return value;
}

// The number of decimals the runs wrote the cell with, so that the merged figures read alike.
int decimalsOf(const std::string& cell) {
  const size_t point = cell.find('.');
  return point == std::string::npos ? 0 : int(cell.size() - point - 1);
}

std::string mergedCell(const Lines& cells) {
  if (std::all_of(cells.begin(), cells.end(), [&](const std::string& c) { return c == cells[0]; }))
    return cells[0];
  const auto met = [](const std::string& c) { return c == "yes" || c == "**no**"; };
  if (std::all_of(cells.begin(), cells.end(), met)) {
    const long yes = std::count(cells.begin(), cells.end(), std::string("yes"));
    return (yes == long(cells.size()) ? "yes" : "**no**") + std::string(" (met in ") +
           std::to_string(yes) + " of " + std::to_string(cells.size()) + " runs)";
  }
  std::vector<double> values;
  for (const std::string& c : cells) {
    const std::optional<double> value = numberIn(c);
    if (!value) {
      std::string each;
      for (size_t i = 0; i < cells.size(); ++i)
        each += (i ? "; " : "") + cells[i];
      return each;
    }
    values.push_back(*value);
  }
  std::sort(values.begin(), values.end());
  const int decimals = decimalsOf(cells[0]);
  char text[128];
  std::snprintf(text, sizeof text, "%.*f / %.*f / %.*f", decimals, values.front(), decimals,
                values[(values.size() - 1) / 2], decimals, values.back());
  return text;
}

std::string mergedRow(const std::vector<Lines>& rows) {
  std::string row = "|";
  for (size_t column = 0; column < rows[0].size(); ++column) {
    Lines cells;
    for (const Lines& r : rows)
      cells.push_back(column < r.size() ? r[column] : "");
    row += " " + mergedCell(cells) + " |";
  }
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <run output>...\n", argv[0]);
    return 2;
  }
  std::vector<Lines> runs;
  for (int i = 1; i < argc; ++i)
    runs.push_back(readLines(argv[i]));
  size_t count = runs[0].size();
  for (const Lines& run : runs)
    count = std::min(count, run.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string& first = runs[0][i];
    const bool alike =
        std::all_of(runs.begin(), runs.end(), [&](const Lines& run) { return run[i] == first; });
    if (alike) {
      std::printf("%s\n", first.c_str());
    } else if (trimmed(first).rfind('|', 0) == 0) {
      std::vector<Lines> rows;
      for (const Lines& run : runs)
        rows.push_back(cellsOf(run[i]));
      std::printf("%s\n", mergedRow(rows).c_str());
    } else {
      for (size_t r = 0; r < runs.size(); ++r)
        std::printf("- run %zu: %s\n", r + 1, runs[r][i].c_str());
    }
  }
  // A run that stopped early leaves its lines out; say so rather than hide it.
  for (size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].size() != count)
      std::printf("(run %zu gave %zu lines, the merge %zu)\n", r + 1, runs[r].size(), count);
  }
  return 0;
}
