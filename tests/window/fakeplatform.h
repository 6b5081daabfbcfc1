// A scripted desktop for window tests: answers are queued, questions and messages recorded, and any
// question without a queued answer fails the test.
#pragma once

#include "platform.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>

namespace qim::test {

class TFakePlatform final : public TPlatform {
public:
    QString Folder;
    uint64_t Seed = 12345;
    QSize Screen{1024, 768};
    // The program's folder as an installed game's (false) or a portable copy's (true).
    bool ProgramFolderWritable = true;
    QString Documents, Home;

    std::deque<bool> Answers;                       // Yes/No and OK/Cancel
    std::deque<std::optional<QString>> FileNames;   // open and save dialogs
    std::deque<std::optional<QColor>> ColorChoices; // colour dialog
    std::deque<TDifficultyOutcome> Difficulties;    // difficulty dialog
    std::deque<bool> TakeBackAnswers;               // true: the take-back button, false: OK

    QStringList Questions;
    QStringList Errors;
    QStringList Informations;
    QStringList TakeBackTexts;    // the boxes that offered to take moves back
    QStringList TakeBackCaptions; // ... and their take-back buttons
    QStringList DialogTitles;
    QStringList DialogFolders; // the folder each file dialog started in
    QColor LastColorOffered;
    int LastDifficultyPosition = 0;
    int LastDifficultyMaximum = 0;
    QString HelpFileShown, HelpTopicShown;
    int AboutShown = 0;

    QString ProgramFolder() override { return Folder; }
    bool FolderWritable(const QString& Name) override { return Name != Folder || ProgramFolderWritable; }
    QString DocumentsFolder() override { return Documents; }
    QString HomeFolder() override { return Home; }
    uint64_t TimeOfDaySeed() override { return Seed; }
    QSize ScreenSize() override { return Screen; }

    bool AskYesNo(QWidget*, const QString& Text) override { return Answer(Text); }
    bool AskOkCancel(QWidget*, const QString& Text) override { return Answer(Text); }
    void ShowError(QWidget*, const QString& Text) override { Errors << Text; }
    void ShowInformation(QWidget*, const QString& Text) override { Informations << Text; }
    bool AskTakeBack(QWidget*, const QString& Text, const QString& TakeBackCaption) override
    {
        TakeBackTexts << Text;
        TakeBackCaptions << TakeBackCaption;
        return Take(TakeBackAnswers, qPrintable(Text), false);
    }

    std::optional<QString> OpenFileName(QWidget*, const TFileDialogSpec& Spec) override
    {
        return FileName(Spec);
    }
    std::optional<QString> SaveFileName(QWidget*, const TFileDialogSpec& Spec) override
    {
        return FileName(Spec);
    }

    std::optional<QColor> ChooseColor(QWidget*, const QColor& Current) override
    {
        LastColorOffered = Current;
        return Take(ColorChoices, "colour dialog", std::optional<QColor>{});
    }

    TDifficultyOutcome AskDifficulty(QWidget*, int Position, int Maximum) override
    {
        LastDifficultyPosition = Position;
        LastDifficultyMaximum = Maximum;
        return Take(Difficulties, "difficulty dialog", TDifficultyOutcome{Position, false});
    }

    void ShowHelp(QWidget*, const QString& HelpFile, const QString& Topic) override
    {
        HelpFileShown = HelpFile;
        HelpTopicShown = Topic;
    }
    void ShowAbout(QWidget*) override { ++AboutShown; }

private:
    bool Answer(const QString& Text)
    {
        Questions << Text;
        return Take(Answers, qPrintable(Text), false);
    }

    std::optional<QString> FileName(const TFileDialogSpec& Spec)
    {
        DialogTitles << Spec.Title;
        DialogFolders << Spec.InitialFolder;
        return Take(FileNames, qPrintable(Spec.Title), std::optional<QString>{});
    }

    // The answer is moved out of the queue into the fallback's place, one object returned on every path;
    // with two named results GCC warns of an uninitialised std::optional<QString> that cannot occur.
    template <typename T> static T Take(std::deque<T>& Queue, const char* What, T Fallback)
    {
        if (Queue.empty())
            ADD_FAILURE() << "unexpected " << What;
        else {
            Fallback = std::move(Queue.front());
            Queue.pop_front();
        }
        return Fallback;
    }
};

} // namespace qim::test
