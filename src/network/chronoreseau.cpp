// The system's monotonic clock for the socket's waits, and the replacement hook.
#include "network/chronoreseau.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace vora {

namespace {

class ChronoSysteme : public ChronoReseau {
public:
    ChronoSysteme() { depart_.start(); }
    int64_t millisecondes() override { return depart_.elapsed(); }

private:
    QElapsedTimer depart_;
};

std::shared_ptr<ChronoReseau>& installe()
{
    static std::shared_ptr<ChronoReseau> chrono = std::make_shared<ChronoSysteme>();
    return chrono;
}

} // namespace

void ChronoReseau::attendre(int32_t ms)
{
    const int64_t debut = millisecondes();
    while (millisecondes() - debut < ms)
        passe();
}

void ChronoReseau::passe()
{
    // The guard wakes the loop when nothing else comes, so a pass never blocks for long and
    // never spins either.
    QTimer garde;
    garde.setSingleShot(true);
    garde.start(10);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

ChronoReseau& chronoReseau()
{
    return *installe();
}

std::shared_ptr<ChronoReseau> installerChronoReseau(std::shared_ptr<ChronoReseau> chrono)
{
    std::shared_ptr<ChronoReseau> precedent = installe();
    installe() = chrono ? std::move(chrono) : std::make_shared<ChronoSysteme>();
    return precedent;
}

} // namespace vora
