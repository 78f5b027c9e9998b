// A run counter that is counted up for the life of a scope and down again on every way out, an
// exception included: a count left up would refuse its command for the rest of the session.
#pragma once

class ScopedCount {
  public:
    explicit ScopedCount(int& count) : count_(count) { ++count_; }
    ~ScopedCount() { --count_; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

  private:
    int& count_;
};
