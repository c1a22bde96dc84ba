/*
 * Turns a dispatch identifier and its converted arguments into a call on the control. The argument
 * count is checked against the method's table entry before the switch, and the cases rely on that
 * when they index args.
 */
#include "control/shell/shell.h"

namespace tarnel {

bool invoke(CtarnelCtrl& control, int32_t dispid, std::span<const Argument> args) {
    const MethodInfo* method = findMethod(dispid);
    if (!method || method->args.size() != args.size()) return false;
    switch (dispid) {
        case -552:
            control.AboutBox();
            break;
        case -560:
            control.dalPlay(args[0].number, args[1].number);
            break;
        case -561:
            control.dalSetSeq(args[0].number, args[1].number);
            break;
        case -563:
            control.dalCommand(args[0].text);
            break;
        case -564:
            control.kovCommand(args[0].text);
            break;
        case -562:
            control.kovin(args[0].number, args[1].number);
            break;
    }
    return true;
}

}  // namespace tarnel
