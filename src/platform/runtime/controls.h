// Every form and control kind of the run time, for code that builds forms.
#pragma once

#include "runtime/buttons.h"
#include "runtime/checks.h"
#include "runtime/form.h"
#include "runtime/frame.h"
#include "runtime/label.h"
#include "runtime/listcontrols.h"
#include "runtime/maskedbox.h"
#include "runtime/menu.h"
#include "runtime/pictures.h"
#include "runtime/richtextbox.h"
#include "runtime/shapes.h"
#include "runtime/textbox.h"
#include "runtime/timer.h"
