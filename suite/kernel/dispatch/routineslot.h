// A routine filled in when the plug-in loads, so that a lower layer can call up into the tools:
// defines `Setter(Type)` and `Getter()` over one slot, empty until set.
#pragma once

#define MUVORA_ROUTINE_SLOT(Type, Setter, Getter)                                                            \
    namespace {                                                                                              \
    Type& Getter##Slot() {                                                                                   \
        static Type routine = nullptr;                                                                       \
        return routine;                                                                                      \
    }                                                                                                        \
    }                                                                                                        \
    void Setter(Type routine) {                                                                              \
        Getter##Slot() = routine;                                                                            \
    }                                                                                                        \
    Type Getter() {                                                                                          \
        return Getter##Slot();                                                                               \
    }
