// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/dialogs.h"

#include <QStringList>
#include <QUrl>

#include <deque>
#include <optional>
#include <vector>

namespace velkaro::testing {

// Dialogs answered by the test: records what would have been shown and
// returns the file names queued beforehand (nothing queued: cancel).
class ScriptedDialogs final : public Dialogs {
  public:
    QStringList warnings;
    QStringList errors;
    std::vector<FileDialogRequest> fileRequests;
    std::deque<std::optional<QString>> fileAnswers;
    std::vector<QUrl> openedAddresses;
    QStringList questions;
    bool answerYes = true; // the answer to every question

    void warning(const QString& text) override { warnings << text; }
    void errorBox(const QString& text) override { errors << text; }
    std::optional<QString> fileName(const FileDialogRequest& request) override {
        fileRequests.push_back(request);
        if (fileAnswers.empty()) {
            return std::nullopt;
        }
        const bool chosen = fileAnswers.front().has_value();
        const QString name = fileAnswers.front().value_or(QString());
        fileAnswers.pop_front();
        return chosen ? std::optional<QString>(name) : std::nullopt;
    }
    bool question(const QString& text) override {
        questions << text;
        return answerYes;
    }
    void openWebAddress(const QUrl& address) override { openedAddresses.push_back(address); }
};

} // namespace velkaro::testing
