/*
 * Asks whether a composer being closed should save its unsent message. The answer comes back as
 * the dialog's result code, and each button ends the dialog with its own Choice value.
 */
#include "msgSveDraftsUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

TmsgSveDrafts::TmsgSveDrafts(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Quorvane"));
    auto* picture = new QLabel(this);
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
    auto* text =
        new QLabel(tr("Your message has not been sent. Do you want to save it in your Drafts folder?"), this);
    text->setWordWrap(true);
    AdvGlassButton2 = new QPushButton(tr("Don't Save"), this);
    AdvGlassButton1 = new QPushButton(tr("Save Draft"), this);
    AdvGlassButton3 = new QPushButton(tr("Keep Writing"), this);
    // Save Draft is the default button, so Enter saves the draft.
    AdvGlassButton1->setDefault(true);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AdvGlassButton2);
    buttons->addWidget(AdvGlassButton1);
    buttons->addWidget(AdvGlassButton3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The window keeps the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // KeepWriting is 0, the value QDialog's reject uses as its result, which is how the frame's
    // close button ends up as Keep Writing.
    connect(AdvGlassButton2, &QPushButton::clicked, this, [this] { done(DontSave); });
    connect(AdvGlassButton1, &QPushButton::clicked, this, [this] { done(SaveDraft); });
    // The frame's close button keeps writing, like "Keep Writing".
    connect(AdvGlassButton3, &QPushButton::clicked, this, [this] { done(KeepWriting); });
}

} // namespace qv
