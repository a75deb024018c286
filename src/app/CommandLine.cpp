#include "app/CommandLine.h"

CommandLine CommandLine::Parse(const QStringList& arguments) {
    CommandLine line;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--port") || argument == QLatin1String("--screenshots")) {
            if (i + 1 >= arguments.size()) {
                line.error = argument + QStringLiteral(" needs a value");
                return line;
            }
            (argument == QLatin1String("--port") ? line.port : line.screenshotDir) = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--port="))) {
            line.port = argument.mid(7);
        } else if (argument.startsWith(QLatin1String("--")) && argument != QLatin1String("--")) {
            line.error = QStringLiteral("unknown option ") + argument;
            return line;
        } else {
            if (argument == QLatin1String("--")) {
                if (++i >= arguments.size()) {
                    break;
                }
            }
            line.files << arguments[i];
        }
    }
    return line;
}

QString CommandLine::Usage() {
    return QStringLiteral("usage: phonebook [--port PATH] [FILE...]");
}
