// The word-processor factory.
#include "word/word.h"

namespace word {

namespace {

Fabrique& fabrique()
{
    // Built on first use; installing another factory before creer() means Writer is never started
    // from here.
    static Fabrique f = []() -> std::unique_ptr<WordBasic> {
        QString raison;
        std::shared_ptr<PontWriter> pont = WriterWord::pontPartage(raison);
        return pont ? std::make_unique<WriterWord>(std::move(pont)) : nullptr;
    };
    return f;
}

} // namespace

std::unique_ptr<WordBasic> creer()
{
    // Calling an empty std::function throws, so an empty factory gives nullptr instead.
    return fabrique() ? fabrique()() : nullptr;
}

Fabrique installerFabrique(Fabrique nouvelle)
{
    Fabrique ancienne = std::move(fabrique());
    fabrique() = std::move(nouvelle);
    return ancienne;
}

} // namespace word
