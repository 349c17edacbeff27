#pragma once
// The commands of the main window's tools by tool id. The main window owns
// one table; each module that has commands registers them itself (a
// RegisterCommands function beside the commands), and the dispatcher runs the
// command of a clicked tool.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class CommandTable {
public:
    using Command = std::function<void()>;

    // Registers (or replaces) the command of a tool id; an empty command removes it.
    void Set(const QString& sToolId, Command command)
    {
        if (command)
            m_commands.insert(sToolId, std::move(command));
        else
            m_commands.remove(sToolId);
    }
    bool Has(const QString& sToolId) const { return m_commands.contains(sToolId); }
    // The command of the id; empty when there is none.
    Command Find(const QString& sToolId) const { return m_commands.value(sToolId); }
    QStringList Ids() const { return m_commands.keys(); }

private:
    QHash<QString, Command> m_commands;
};
