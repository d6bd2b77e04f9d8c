// Driving the first window's waiting loop from inside, on the run time's fake clock, and a
// stand-in for the close-message program that records the arguments it receives.
#pragma once

#include "core/afficher.h"
#include "runtime/clock.h"
#include "runtime/form.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <functional>

// Shows the form as the first window and runs the steps one at a time from inside the loop,
// each once the loop has slept since the previous one (so the check of that pass has run);
// when none is left it hides the form itself, which tells that the loop did not.
class PiloteAttente {
public:
    PiloteAttente(rt::FakeClock& horloge, rt::Form& form, QList<std::function<void()>> etapes)
        : horloge_(horloge), form_(form), etapes_(std::move(etapes))
    {
        QObject::connect(&minuterie_, &QTimer::timeout, [this] { avancer(); });
    }

    void afficher()
    {
        dernier_ = horloge_.now();
        minuterie_.start(0);
        vora::LIB_FrmAfficher(form_);
        minuterie_.stop();
    }
    bool cacheeParLePilote() const { return cachee_; }

private:
    void avancer()
    {
        if (!form_.visible() || horloge_.now() <= dernier_)
            return;
        if (etapes_.isEmpty()) {
            cachee_ = true;
            form_.hide();
            return;
        }
        etapes_.takeFirst()();
        dernier_ = horloge_.now();
    }

    rt::FakeClock& horloge_;
    rt::Form& form_;
    QList<std::function<void()>> etapes_;
    QDateTime dernier_;
    QTimer minuterie_;
    bool cachee_ = false;
};

// A shell script that writes the number of its arguments, then each one, a line each.
class ProgrammeTemoin {
public:
    explicit ProgrammeTemoin(const QString& dossier)
        : chemin_(dossier + QStringLiteral("/temoin.sh")), sortie_(dossier + QStringLiteral("/temoin.txt"))
    {
        QFile f(chemin_);
        if (f.open(QIODevice::WriteOnly)) {
            f.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + sortie_.toUtf8() + ".tmp'\nmv '" + sortie_.toUtf8() +
                    ".tmp' '" + sortie_.toUtf8() + "'\n");
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
    }
    const QString& chemin() const { return chemin_; }
    bool lance() const { return QFile::exists(sortie_); }

    // The arguments received, once the program has written them (empty after 10 s).
    QStringList arguments() const
    {
        const QDeadlineTimer limite(10000);
        while (!QFile::exists(sortie_) && !limite.hasExpired())
            QThread::msleep(10);
        QFile f(sortie_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lignes = QString::fromUtf8(f.readAll()).split(u'\n');
        lignes.removeLast();
        if (lignes.isEmpty() || lignes.takeFirst().toInt() != lignes.size())
            return {QStringLiteral("?")};
        return lignes;
    }

private:
    QString chemin_;
    QString sortie_;
};
