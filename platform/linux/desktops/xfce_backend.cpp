// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/backend_support.h"

#include <QDBusMetaType>
#include <QDBusVariant>

namespace tapisto::backends {

namespace {

// XFCE: xfdesktop follows the last-image property of each monitor and
// workspace in the xfce4-desktop channel; xfconfd, asked over D-Bus from
// this process, stores it.
class XfceBackend : public CheckedBackend {
public:
    explicit XfceBackend(DesktopBackendOptions options) : CheckedBackend(std::move(options)) {}

    const char* name() const override { return "xfce"; }

    bool show(const std::string& abs, const ImageFile&, const Deadline& deadline) override
    {
        const auto text = utf8Text(abs);
        if (!text)
            return false;  // xfconf strings are UTF-8
        const auto all = xfconf("GetAllProperties", {kChannel, QStringLiteral("/backdrop")}, deadline);
        if (!all)
            return false;
        QStringList props;
        if (all->type() == QDBusMessage::ReplyMessage && !all->arguments().isEmpty()) {
            const QVariantMap map = qdbus_cast<QVariantMap>(all->arguments().constFirst());
            for (auto it = map.keyBegin(); it != map.keyEnd(); ++it) {
                if (it->startsWith(QLatin1String("/backdrop/")) && it->endsWith(QLatin1String("/last-image")))
                    props.push_back(*it);
            }
        } else if (all->type() != QDBusMessage::ErrorMessage ||
                   !all->errorName().startsWith(QLatin1String("org.xfce.Xfconf.Error"))) {
            return false;  // no xfconfd; an empty channel is an xfconf error of its own
        }
        const QVariant value = QVariant::fromValue(QDBusVariant(*text));
        if (!props.isEmpty()) {
            for (const QString& p : props) {
                if (!set(p, value, deadline))
                    return false;
            }
            return true;
        }
        // A desktop never configured: make the property xfdesktop reads for
        // each connected monitor.
        const auto outputs = options_.outputNames();
        bool any = false;
        for (const std::string& out : outputs) {
            if (out.empty() || out.find('/') != std::string::npos)
                continue;
            const QString p = QString::fromStdString("/backdrop/screen0/monitor" + out + "/workspace0/last-image");
            if (!set(p, value, deadline))
                return false;
            any = true;
        }
        return any;
    }

private:
    static inline const QString kChannel = QStringLiteral("xfce4-desktop");

    static std::optional<QDBusMessage> xfconf(const char* method, const QVariantList& args,
                                              const Deadline& deadline)
    {
        return callSession("org.xfce.Xfconf", "/org/xfce/Xfconf", "org.xfce.Xfconf", QString::fromLatin1(method),
                           args, deadline);
    }

    static bool set(const QString& property, const QVariant& value, const Deadline& deadline)
    {
        const auto r = xfconf("SetProperty", {kChannel, property, value}, deadline);
        return r && r->type() == QDBusMessage::ReplyMessage;
    }
};

}  // namespace

std::unique_ptr<DesktopBackend> makeXfceBackend(DesktopBackendOptions options)
{
    return std::make_unique<XfceBackend>(std::move(options));
}

}  // namespace tapisto::backends
