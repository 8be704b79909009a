#pragma once

#include <QString>

// What the record objects tell a clerk about a save or a delete, as the
// tests expect to read it.
namespace SaveMessages {

inline const QString saved = QStringLiteral("保存成功!");
inline const QString updated = QStringLiteral("更新成功!");
inline const QString deleted = QStringLiteral("删除成功!");
inline const QString changed =
    QStringLiteral("该记录已被他人修改并保存，您的修改没有保存。请先复制需要保留的内容，然后关闭窗口重新打开。");
inline const QString gone =
    QStringLiteral("该记录已被他人删除，您的修改没有保存。请先复制需要保留的内容，然后关闭窗口。");
inline const QString goneBeforeDelete = QStringLiteral("该记录已不存在，可能已被他人删除。");
inline const QString changedBeforeDelete =
    QStringLiteral("该记录在您读取之后已被他人修改并保存，没有删除。请先查看修改后的内容，再决定是否删除。");

} // namespace SaveMessages
