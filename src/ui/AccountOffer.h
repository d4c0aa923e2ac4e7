#pragma once

#include <QFrame>

class QPushButton;

namespace qv {

// Stands above the message while no account is set up: says so and offers to add one at once, instead of
// leaving a new user before an empty Inbox until the first mail check asks.
class AccountOffer : public QFrame
{
    Q_OBJECT
  public:
    explicit AccountOffer(QWidget* parent = nullptr);

    QPushButton* btnAddAccount; // "Add Account..."

  signals:
    void addAccount();
};

} // namespace qv
