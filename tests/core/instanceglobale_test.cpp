// A form's one global instance: made on first use and kept, gone after the form's Unload and
// made anew after, and destroyed by the one reset when a test leaves it shown.
#include "core/instanceglobale.h"
#include "runtime/form.h"
#include "runtime/reset.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace vora;

namespace {

class FormeUnique : public rt::Form, public InstanceGlobale<FormeUnique> {
public:
    void UnloadForm()
    {
        unload();
        liberer(this);
    }

private:
    friend class InstanceGlobale<FormeUnique>;
    FormeUnique() : rt::Form(QStringLiteral("FormeUnique")) {}
};

} // namespace

TEST(InstanceGlobale, MadeOnFirstUseGoneAfterUnloadThenMadeAnew)
{
    ASSERT_EQ(FormeUnique::instanceExistante(), nullptr);
    FormeUnique& premiere = FormeUnique::instance();
    EXPECT_EQ(&FormeUnique::instance(), &premiere);
    EXPECT_EQ(FormeUnique::instanceExistante(), &premiere);
    premiere.setCaption(QStringLiteral("première"));

    const QPointer<FormeUnique> suivie(&premiere);
    premiere.UnloadForm();
    EXPECT_TRUE(suivie.isNull());
    EXPECT_EQ(FormeUnique::instanceExistante(), nullptr);

    FormeUnique& seconde = FormeUnique::instance();
    EXPECT_EQ(FormeUnique::instanceExistante(), &seconde);
    EXPECT_NE(seconde.caption(), QStringLiteral("première"));
    seconde.UnloadForm();
}

TEST(InstanceGlobale, TheResetDestroysAnInstanceATestLeftShown)
{
    FormeUnique& f = FormeUnique::instance();
    f.setCaption(QStringLiteral("laissée"));
    f.show();
    const QPointer<FormeUnique> suivie(&f);
    rt::resetAll();
    EXPECT_TRUE(suivie.isNull());
    EXPECT_EQ(FormeUnique::instanceExistante(), nullptr);
    // The next use starts from a new form.
    EXPECT_NE(FormeUnique::instance().caption(), QStringLiteral("laissée"));
    rt::resetAll();
}

TEST(InstanceGlobale, AnInstanceLetGoDuringACallOfItsOwnOutlivesTheCall)
{
    FormeUnique& f = FormeUnique::instance();
    const QPointer<FormeUnique> suivie(&f);
    {
        // A call of the form's that runs events, where another window's code unloads it.
        const FormeUnique::EnUsage usage(f);
        f.UnloadForm();
        EXPECT_FALSE(suivie.isNull());
        EXPECT_EQ(FormeUnique::instanceExistante(), nullptr);
        // The next use meanwhile starts from a new form.
        FormeUnique& nouvelle = FormeUnique::instance();
        EXPECT_NE(&nouvelle, &f);
        nouvelle.UnloadForm();
    }
    // Nor under the call's caller: it goes from the event loop.
    EXPECT_FALSE(suivie.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(suivie.isNull());
}
