/*
 * Forwards draining and adding to the shared queue, which does the work.
 */
#include "game/backend/firebase/FirebaseManagerBase.h"

void FirebaseManagerBase::RunMainThreadCallBack() {
    mainThreadCallBackList->RunAll();
}

void FirebaseManagerBase::AddCallBack(CallBack callBack) {
    mainThreadCallBackList->Add(std::move(callBack));
}
