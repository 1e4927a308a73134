# SPDX-License-Identifier: GPL-3.0-or-later
"""A second, independent model of Velkaro's main-window calculator.

Everything is computed on exact rationals (fractions.Fraction) and rounded
explicitly, so that the model does not depend on the host's floating point:

* every arithmetic operation is rounded to the x87 extended format (64-bit
  significand, ties to even, extended exponent range);
* a formula step's result is rounded from extended to double when it is
  stored in the calculator state;
* the two-decimal rounding, StrToFloat and FloatToStr follow the platform's
  rules, with the decimal separator as a parameter.

The Window class plays the replay protocol of `velkaro-cli replay`: one input
line (restart, type, tick, menu) in, one answer dict out.

Signed zeros are not tracked: no operation below can turn the sign of a zero
into a different non-zero value or a different failure, and FloatToStr shows
both zeros as "0".
"""

from fractions import Fraction

# --------------------------------------------------------------------------
# Binary floating-point formats
# --------------------------------------------------------------------------

EXT_PRECISION = 64
EXT_MIN_EXP = -16382 - 63          # exponent of the smallest extended subnormal's unit
EXT_LIMIT = Fraction(2) ** 16384  # first magnitude beyond the extended range

DBL_PRECISION = 53
DBL_MIN_EXP = -1022 - 52           # 2**-1074, the smallest double subnormal
DBL_LIMIT = Fraction(2) ** 1024   # first magnitude beyond the double range

MSG_INVALID = "Invalid floating point operation"
MSG_ZERO_DIVIDE = "Floating point division by zero"
MSG_OVERFLOW = "Floating point overflow"


class FloatingPointFailure(Exception):
    """An arithmetic failure that ends a command (shown in the error box)."""

    def __init__(self, message):
        super().__init__(message)
        self.message = message


class ConvertFailure(Exception):
    """StrToFloat rejected its text."""

    def __init__(self, text):
        super().__init__("'%s' is not a valid floating point value" % text)


def round_half_even(num, den):
    """Nearest integer to num/den (den > 0), ties to the even integer."""
    q, r = divmod(num, den)
    twice = 2 * r
    if twice > den or (twice == den and q % 2 == 1):
        q += 1
    return q


def round_to_integer(x):
    """Nearest integer to the rational x, ties to even."""
    return round_half_even(x.numerator, x.denominator)


def _round_binary(x, precision, min_exp):
    """x rounded to `precision` significant bits, ties to even.

    The unit of the last place never goes below 2**min_exp (gradual
    underflow).  No overflow check here.
    """
    if x == 0:
        return Fraction(0)
    negative = x < 0
    a = -x if negative else x
    n, d = a.numerator, a.denominator
    # Find e with 2**(precision-1) <= a / 2**e < 2**precision.
    e = n.bit_length() - d.bit_length() - precision
    while True:
        scaled = Fraction(n, d) / (Fraction(2) ** e)
        if scaled >= 2 ** precision:
            e += 1
        elif scaled < 2 ** (precision - 1):
            e -= 1
        else:
            break
    e = max(e, min_exp)
    if e >= 0:
        m = round_half_even(n, d << e)
        value = Fraction(m << e)
    else:
        m = round_half_even(n << -e, d)
        value = Fraction(m, 1 << -e)
    return -value if negative else value


def to_extended(x):
    """Round an exact value to the extended format; overflow is a failure."""
    r = _round_binary(x, EXT_PRECISION, EXT_MIN_EXP)
    if abs(r) >= EXT_LIMIT:
        raise FloatingPointFailure(MSG_OVERFLOW)
    return r


def to_double(x):
    """Round a value to double, as storing an x87 register to memory does."""
    r = _round_binary(x, DBL_PRECISION, DBL_MIN_EXP)
    if abs(r) >= DBL_LIMIT:
        raise FloatingPointFailure(MSG_OVERFLOW)
    return r


def ext_add(a, b):
    return to_extended(a + b)


def ext_sub(a, b):
    return to_extended(a - b)


def ext_mul(a, b):
    return to_extended(a * b)


def ext_div(a, b):
    if b == 0:
        raise FloatingPointFailure(MSG_INVALID if a == 0 else MSG_ZERO_DIVIDE)
    return to_extended(a / b)


# The decimal constants are the nearest extended values, not the nearest doubles.
C_2_54 = to_extended(Fraction("2.54"))
C_4_2 = to_extended(Fraction("4.2"))
C_1_609 = to_extended(Fraction("1.609"))
C_1_852 = to_extended(Fraction("1.852"))
C_60 = Fraction(60)
C_100 = Fraction(100)
C_100000 = Fraction(100000)

INT64_MIN = -(2 ** 63)
INT64_MAX = 2 ** 63 - 1


def platform_round(x):
    """Round to a signed 64-bit integer, ties to even; outside the range fails."""
    n = round_to_integer(x)
    if n < INT64_MIN or n > INT64_MAX:
        raise FloatingPointFailure(MSG_INVALID)
    return n


def round_two_decimals(x):
    """x * 100 (exact in extended), Round, then / 100 and stored as a double."""
    hundredfold = ext_mul(x, C_100)
    n = platform_round(hundredfold)
    return to_double(ext_div(Fraction(n), C_100))


# --------------------------------------------------------------------------
# Number texts
# --------------------------------------------------------------------------

def str_to_float(text, separator):
    """StrToFloat: the text's value as a double (a Fraction), or ConvertFailure.

    Grammar: blanks, optional sign, digits, optionally the separator and
    digits, optionally E/e with optional sign and digits, blanks.  Any digit
    run may be empty, but a digit or the separator must come before the
    exponent; an exponent without digits counts as zero.  Only the space is
    a blank.
    """
    i, n = 0, len(text)
    while i < n and text[i] == " ":
        i += 1
    negative = False
    if i < n and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    start = i
    while i < n and text[i].isascii() and text[i].isdigit():
        i += 1
    int_digits = text[start:i]
    frac_digits = ""
    seen_separator = False
    if i < n and text[i] == separator:
        seen_separator = True
        i += 1
        start = i
        while i < n and text[i].isascii() and text[i].isdigit():
            i += 1
        frac_digits = text[start:i]
    if not int_digits and not frac_digits and not seen_separator:
        raise ConvertFailure(text)
    exponent = 0
    if i < n and text[i] in "Ee":
        i += 1
        exp_negative = False
        if i < n and text[i] in "+-":
            exp_negative = text[i] == "-"
            i += 1
        start = i
        while i < n and text[i].isascii() and text[i].isdigit():
            i += 1
        if i > start:
            exponent = int(text[start:i])
        if exp_negative:
            exponent = -exponent
    while i < n and text[i] == " ":
        i += 1
    if i != n:
        raise ConvertFailure(text)

    digits = (int_digits + frac_digits).lstrip("0")
    if not digits:
        return Fraction(0)
    scale = exponent - len(frac_digits)
    magnitude = len(digits) + scale          # 10**(magnitude-1) <= value < 10**magnitude
    if magnitude > 400:
        raise ConvertFailure(text)           # far beyond the double range
    if magnitude < -5000:
        return Fraction(0)                   # far below half the smallest extended subnormal
    value = Fraction(int(digits)) * Fraction(10) ** scale
    try:
        value = to_double(to_extended(value))
    except FloatingPointFailure:
        raise ConvertFailure(text)
    return -value if negative else value


def float_to_str(x, separator):
    """FloatToStr: 15 significant digits, general format."""
    if x == 0:
        return "0"
    sign = "-" if x < 0 else ""
    a = abs(x)
    # k: number of integer digits, i.e. 10**(k-1) <= a < 10**k
    k = len(str(a.numerator)) - len(str(a.denominator))
    while a >= Fraction(10) ** k:
        k += 1
    while a < Fraction(10) ** (k - 1):
        k -= 1
    scaled = a * Fraction(10) ** (15 - k)
    m = round_half_even(scaled.numerator, scaled.denominator)
    if m == 10 ** 15:
        m = 10 ** 14
        k += 1
    digits = str(m).rstrip("0")
    if -3 <= k <= 15:
        if k <= 0:
            return sign + "0" + separator + "0" * (-k) + digits
        integer = digits[:k].ljust(k, "0")
        fraction = digits[k:]
        return sign + integer + (separator + fraction if fraction else "")
    exponent = k - 1
    mantissa = digits[0] + (separator + digits[1:] if len(digits) > 1 else "")
    return sign + mantissa + "E" + ("-" if exponent < 0 else "") + str(abs(exponent))


def error_box_text(message):
    """The standard error box adds a full stop after a character above '.'."""
    if message and ord(message[-1]) > ord("."):
        return message + "."
    return message


# --------------------------------------------------------------------------
# Calculator
# --------------------------------------------------------------------------

SPEED_WARNING = "Bitte Komma benutzen und keine buchstaben!! / Use commas and do not use letters"
SLIP_WARNING = "Bitte Komma benutzen und keine Buchstaben!! / Use commas and do not use letters"


class CalculatorState:
    """The fourteen doubles and the cup flag, all zero at start."""

    def __init__(self):
        zero = Fraction(0)
        self.pitch = zero
        self.gear_ratio = zero
        self.engine_speed = zero
        self.slip = zero
        self.pitch_factor = zero
        self.propeller_speed = zero
        self.theoretical_speed = zero
        self.slip_loss = zero
        self.cup = False
        self.real_speed = zero
        self.speed_mph = zero
        self.speed_knots = zero
        self.gps_speed = zero
        self.speed_difference = zero
        self.computed_slip = zero


class CommandResult:
    """What a command did: texts written (in order), warning, failure text."""

    def __init__(self):
        self.outputs = {}
        self.warning = None
        self.error = None


def speed_command(state, texts, cup_checked, separator):
    """"Neu berechnen". texts: Edit4, Edit3, Edit1, Edit2 by name."""
    result = CommandResult()
    fields = [("Edit4", "pitch"), ("Edit3", "gear_ratio"),
              ("Edit1", "engine_speed"), ("Edit2", "slip")]
    # 1. conversions, stopping at the first failure
    for control, attribute in fields:
        try:
            setattr(state, attribute, str_to_float(texts[control], separator))
        except ConvertFailure:
            result.warning = SPEED_WARNING
            break
    # 2. defaults
    if state.pitch == 0:
        state.pitch = Fraction(19)
    if state.engine_speed == 0:
        state.engine_speed = Fraction(1000)
    if state.gear_ratio == 0:
        state.gear_ratio = Fraction(2)
    # 3. write back
    for control, attribute in fields:
        result.outputs[control] = float_to_str(getattr(state, attribute), separator)
    try:
        # 4.
        state.pitch_factor = to_double(ext_mul(ext_mul(C_2_54, state.pitch), C_60))
        # 5.
        state.propeller_speed = to_double(ext_div(state.engine_speed, state.gear_ratio))
        # 6.
        state.theoretical_speed = to_double(
            ext_div(ext_mul(state.pitch_factor, state.propeller_speed), C_100000))
        # 7.
        state.slip_loss = to_double(
            ext_div(ext_mul(state.theoretical_speed, state.slip), C_100))
        # 8.
        state.cup = bool(cup_checked)
        # 9.
        state.real_speed = to_double(ext_sub(state.theoretical_speed, state.slip_loss))
        state.real_speed = round_two_decimals(state.real_speed)
        # 10.
        if state.cup:
            state.theoretical_speed = to_double(ext_add(C_4_2, state.theoretical_speed))
            state.real_speed = to_double(ext_add(C_4_2, state.real_speed))
        # 11.
        state.speed_mph = to_double(ext_div(state.real_speed, C_1_609))
        state.speed_knots = to_double(ext_div(state.real_speed, C_1_852))
        state.speed_mph = round_two_decimals(state.speed_mph)
        state.speed_knots = round_two_decimals(state.speed_knots)
    except FloatingPointFailure as failure:
        result.error = failure.message
        return result
    # 12.
    result.outputs["StaticText1"] = float_to_str(state.real_speed, separator)
    result.outputs["StaticText2"] = float_to_str(state.speed_mph, separator)
    result.outputs["StaticText3"] = float_to_str(state.speed_knots, separator)
    return result


def slip_command(state, gps_text, separator):
    """"Schlupf berechnen"."""
    result = CommandResult()
    # 1.
    try:
        state.gps_speed = str_to_float(gps_text, separator)
    except ConvertFailure:
        result.warning = SLIP_WARNING
    try:
        # 2.
        state.speed_difference = to_double(
            ext_sub(state.theoretical_speed, state.gps_speed))
        # 3.
        state.computed_slip = to_double(
            ext_div(ext_mul(state.speed_difference, C_100), state.theoretical_speed))
        state.computed_slip = round_two_decimals(state.computed_slip)
        # 4.
        state.gps_speed = round_two_decimals(state.gps_speed)
    except FloatingPointFailure as failure:
        result.error = failure.message
        return result
    # 5.
    result.outputs["Edit5"] = float_to_str(state.gps_speed, separator)
    result.outputs["StaticText5"] = float_to_str(state.computed_slip, separator)
    return result


# --------------------------------------------------------------------------
# The main window, as the replay protocol drives it
# --------------------------------------------------------------------------

EDIT_FIELDS = ("Edit1", "Edit2", "Edit3", "Edit4", "Edit5")
ANSWER_KEYS = EDIT_FIELDS + ("CheckBox1", "StaticText1", "StaticText2",
                             "StaticText3", "StaticText5", "warning", "error")


class Window:
    def __init__(self, separator="."):
        self.separator = separator
        self.restart()

    def restart(self):
        self.state = CalculatorState()
        self.texts = {name: "0" for name in EDIT_FIELDS}
        self.texts.update({"StaticText1": "0", "StaticText2": "0",
                           "StaticText3": "0", "StaticText5": "0"})
        self.checked = False

    def apply(self, step):
        """Apply one replay line (a dict); return the answer dict."""
        warning = None
        error = None
        if step.get("restart"):
            self.restart()
        for name, text in step.get("type", {}).items():
            if name not in EDIT_FIELDS:
                raise ValueError("not an entry field: %r" % name)
            self.texts[name] = text
        if "tick" in step:
            self.checked = bool(step["tick"])
        menu = step.get("menu")
        if menu is not None:
            if menu == "Neu berechnen":
                outcome = speed_command(self.state, self.texts, self.checked,
                                        self.separator)
            elif menu == "Schlupf berechnen":
                outcome = slip_command(self.state, self.texts["Edit5"],
                                       self.separator)
            else:
                raise ValueError("menu item not modelled: %r" % menu)
            self.texts.update(outcome.outputs)
            warning = outcome.warning
            if outcome.error is not None:
                error = error_box_text(outcome.error)
        answer = {name: self.texts[name] for name in EDIT_FIELDS}
        answer["CheckBox1"] = self.checked
        for name in ("StaticText1", "StaticText2", "StaticText3", "StaticText5"):
            answer[name] = self.texts[name]
        answer["warning"] = warning
        answer["error"] = error
        return answer
