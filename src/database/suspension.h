// Switches that a routine running requests of its own holds at another value while it runs
// (VerifierOrderBy, TraceAppels, ComptageRejets): the old value comes back when the scope
// ends, whichever way it ends.
#pragma once

namespace vora {

template <typename T>
class ValeurTemporaire {
public:
    ValeurTemporaire(T& variable, T valeur) : variable_(variable), ancienne_(variable)
    {
        variable_ = valeur;
    }
    ~ValeurTemporaire() { variable_ = ancienne_; }
    ValeurTemporaire(const ValeurTemporaire&) = delete;
    ValeurTemporaire& operator=(const ValeurTemporaire&) = delete;

private:
    T& variable_;
    T ancienne_;
};

} // namespace vora
