// The kit's dialog layer: the procedure a dialog runs with, the message numbers it receives
// (the Windows numbering the host keeps) and the flags that open a dialog.
#pragma once
#include <cstdint>

struct OpaqueCocoaWindow;

// A dialog procedure: true when it handled the message. `user` is the pointer given at opening.
using FXDialogProc = bool (*)(OpaqueCocoaWindow* dialog, unsigned int message, long wparam, long lparam,
                              void* user);

constexpr unsigned int kDlgMsgDestroy = 2;         // the dialog goes away (after its end)
constexpr unsigned int kDlgMsgActivate = 6;        // wparam 0: it became inactive, else active
constexpr unsigned int kDlgMsgInit = 272;          // the dialog opens
constexpr unsigned int kDlgMsgCommand = 273;       // wparam: the item; lparam: (code << 16) | sender item
constexpr unsigned int kDlgMsgSystemCommand = 274; // wparam kDlgCloseBox: the close box
constexpr unsigned int kDlgMsgTimer = 275;         // wparam: the timer's number
constexpr unsigned int kDlgMsgStepper = 3981;      // a stepper changed; lparam: its item << 16
constexpr long kDlgCloseBox = 61536;

// FX_Dialog flags: 0x3001 modal, 0x3000 modeless.
constexpr int16_t kDlgFlagModal = 0x0001;
