// The kit calls as suite code names them: FX_LoadEData(...) and so on, through the binding.
// Calls the suite wraps in global functions of its own (the undo-edit calls, which keep the edit
// depth; the layout update, which can be switched off; the frame save, insert and delete, which
// clean the frame first) stay in namespace pdk only.
#pragma once
#include "fxbinding.h"

// Names the suite defines itself, not taken from the binding.
#define PDK_OWN_FX_StartHostEdit ~,
#define PDK_OWN_FX_StartHostEdit_UTF16 ~,
#define PDK_OWN_FX_EndHostEdit ~,
#define PDK_OWN_FX_CancelHostEdit ~,
#define PDK_OWN_FX_UpdateLayout ~,
#define PDK_OWN_FX_SaveTGF ~,
#define PDK_OWN_FX_InsertEXENTRY ~,
#define PDK_OWN_FX_DeleteEXENTRY ~,
#define PDK_OWN_FX_DeleteEXENTRY_PreservingEnharmonics ~,

// PDK_OWN_<name> expands to "~," for the names above, which shifts the declaration out of the pick.
#define PDK_PICK_SECOND(first, second, ...) second
#define PDK_PICK_SECOND_EXPANDED(...) PDK_PICK_SECOND(__VA_ARGS__)
#define PDK_USING_CALL(name, result, params) PDK_PICK_SECOND_EXPANDED(PDK_OWN_##name, using pdk::name;, )
PDK_ALL_CALLS(PDK_USING_CALL)
#undef PDK_USING_CALL
#undef PDK_PICK_SECOND_EXPANDED
#undef PDK_PICK_SECOND
#undef PDK_OWN_FX_StartHostEdit
#undef PDK_OWN_FX_StartHostEdit_UTF16
#undef PDK_OWN_FX_EndHostEdit
#undef PDK_OWN_FX_CancelHostEdit
#undef PDK_OWN_FX_UpdateLayout
#undef PDK_OWN_FX_SaveTGF
#undef PDK_OWN_FX_InsertEXENTRY
#undef PDK_OWN_FX_DeleteEXENTRY
#undef PDK_OWN_FX_DeleteEXENTRY_PreservingEnharmonics
