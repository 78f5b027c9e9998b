// Stand-ins for single kit calls: a test replaces or withdraws a call by name to see what a wrapper
// sends and to choose what the host answers. Calls not replaced go to the host in the process.
#pragma once
#include "fxbinding.h"

#include <dlfcn.h>

#include <map>
#include <string>

class FakeKit {
  public:
    FakeKit() {
        Current() = this;
        pdk::SetBindingResolver(&Resolve);
    }
    ~FakeKit() {
        pdk::SetBindingResolver(nullptr);
        Current() = nullptr;
    }
    FakeKit(const FakeKit&) = delete;
    FakeKit& operator=(const FakeKit&) = delete;

    // fn must have the call's signature.
    template <typename Fn> void Replace(const char* name, Fn* fn) {
        calls_[name] = reinterpret_cast<void*>(fn);
        pdk::ResetBinding();
    }
    // The suite then sees a host that lacks the call.
    void Withdraw(const char* name) {
        calls_[name] = nullptr;
        pdk::ResetBinding();
    }

  private:
    static FakeKit*& Current() {
        static FakeKit* kit = nullptr;
        return kit;
    }
    static void* Resolve(const char* name) {
        auto& calls = Current()->calls_;
        auto it = calls.find(name);
        return it != calls.end() ? it->second : dlsym(RTLD_DEFAULT, name);
    }
    std::map<std::string, void*> calls_;
};
