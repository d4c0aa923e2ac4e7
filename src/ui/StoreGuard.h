#pragma once

#include "runs/MailView.h"
#include "store/SqliteDb.h"

#include <exception>

namespace qv {

// Runs a window's call on the store. Nothing may be thrown through Qt's event dispatch: a failure is shown in
// the application's error form and the call reports false.
template <class F> bool guarded(MailView& view, F&& call)
{
    try {
        call();
        return true;
    } catch (const StoreError& e) {
        view.showError(e.text());
    } catch (const std::exception& e) {
        view.showError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace qv
