#pragma once

#include "DictionaryTarget.h"
#include "StyleFile.h"

#include <QMessageBox>
#include <QStringList>

#include <functional>

class QWidget;

// Fill, delete and update of the dictionary rows of source tables, and the
// two single-table checks. The questions of a field are asked before its
// write, and each field is written in a short transaction of its own, so no
// transaction waits for the user and other clerks can write meanwhile. A
// failing field is rolled back and can be skipped, or the rest of its table
// given up; fields written before it stay.
class DictionaryOperations
{
public:
    struct Questions
    {
        bool perTable = false;
        bool perField = false;
    };
    enum class SameName { Ask, Overwrite, Keep };

    DictionaryOperations(const DictionaryTarget &target, QWidget *parent);

    void fill(const QStringList &tables, Questions questions, SameName sameName,
              const QList<StyleFile::Entry> &styles, const QStringList &ignored);
    void remove(const QStringList &tables, Questions questions);
    void update(const QStringList &tables, Questions questions, const QString &targetField, const FillStyle &style,
                const QStringList &ignored);

    // Fields of the table without a row, and rows whose field the table no
    // longer has.
    QStringList missingFields(const QString &table) const;
    QStringList surplusFields(const QString &table) const;
    // Adds or removes them in one transaction; throws Vel::DatabaseError.
    void addRows(const QString &table, const QStringList &fields, const QList<StyleFile::Entry> &styles);
    void removeRows(const QString &table, const QStringList &fields);

    // The table's fields in their stored order, read afresh.
    QStringList fieldsOf(const QString &table) const;

private:
    enum class Answer { None, YesToAll, NoToAll };
    using FieldWrite = std::function<void()>;
    // Asks a field's questions; returns its write, or nothing to leave it.
    using FieldStep = std::function<FieldWrite(const QString &field, int position, Answer &toAll)>;

    // Runs step for each field of the table (skipping ignored ones) and its
    // write in a transaction of its own; failureText names what went wrong
    // for a field.
    void forEachField(const QString &table, const QStringList &ignored, const FieldStep &step,
                      const std::function<QString(const QString &field)> &failureText);
    void insertRow(const QString &table, const QString &field, int position, const QList<StyleFile::Entry> &styles,
                   QString *lastField = nullptr);
    void checkNumbers(const QString &table, const QString &field, const DictionaryTarget::Values &values) const;
    QMessageBox::StandardButton ask(const QString &text, QMessageBox::StandardButtons buttons) const;
    // Asks with Yes, No, No to all and Yes to all unless a to-all answer was
    // given already for this table; true to go ahead.
    bool confirmed(const QString &question, Answer &toAll) const;

    DictionaryTarget m_target;
    QWidget *m_parent;
};
