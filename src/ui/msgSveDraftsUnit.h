#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTimer>

namespace qv {

// The save-to-drafts prompt of a changed composer that is being closed.
class TmsgSveDrafts : public QDialog
{
    Q_OBJECT
  public:
    enum Choice { KeepWriting = 0, DontSave = 1, SaveDraft = 2 };

    explicit TmsgSveDrafts(QWidget* parent = nullptr);

    QPushButton* AdvGlassButton2; // Don't Save
    QPushButton* AdvGlassButton1; // Save Draft
    QPushButton* AdvGlassButton3; // Keep Writing
};

} // namespace qv
