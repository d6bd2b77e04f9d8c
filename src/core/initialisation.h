// Library start-up: LIB_Initialise fills the library context.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <QVariant>

namespace vora {

void LIB_Initialise(QString& cheminDev, QString& baseLibrairie, QString& baseApplication,
                    QString& nonLu, int32_t& noTitre, int32_t& noTitreLong,
                    QString& texteComplementaire, const QVariant& optionnel = QVariant());

} // namespace vora
