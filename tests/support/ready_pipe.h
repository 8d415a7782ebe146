#pragma once
// A pipe whose write end a child keeps, under the same number, to say that it is ready: the test
// reads the line it writes, and learns at once when the child (and every other holder of the
// write end) has gone without writing it.

#include <chrono>
#include <string>

namespace test_support {

class ReadyPipe {
 public:
  ReadyPipe();
  ~ReadyPipe();
  ReadyPipe(const ReadyPipe&) = delete;
  ReadyPipe& operator=(const ReadyPipe&) = delete;

  // For ChildOptions::passFd; -1 when there is no pipe. Not closed on exec.
  int writeEnd() const { return writeEnd_; }
  // Once the child has it: then only the child's copies hold the pipe open.
  void closeWriteEnd();

  enum class Outcome { Line, Closed, TimedOut };
  // The first line written, once one is; Closed when every writer went first.
  Outcome readLine(std::chrono::milliseconds timeout, std::string& line);

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

}  // namespace test_support
