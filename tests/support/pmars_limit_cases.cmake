# Sources at and past each limit of pmars that the pmarsw95 adapters check before it runs
# (tools/pmars_input_limits.h) or while it runs, with the editor's CR LF line breaks: the Linux and the Windows
# adapter tests compile the same files. redcode_write_pmars_limit_cases(FOLDER NAMES) writes
# FOLDER/NAME.red for each and sets NAMES to the list of their names.

# Writes FOLDER/NAME.red and adds NAME to the list in the variable NAMES.
function(redcode_write_limit_case folder names_variable name text)
    file(CONFIGURE OUTPUT ${folder}/${name}.red CONTENT "${text}" NEWLINE_STYLE CRLF)
    set(names ${${names_variable}} ${name})
    set(${names_variable} ${names} PARENT_SCOPE)
endfunction()

function(redcode_write_pmars_limit_cases folder names_variable)
    set(header ";redcode-94\n;assert 1\n")
    set(names)

    # A line of 202 characters, the most, and of 203: an eighth label for one instruction,
    # which pmars quotes in its longest message, "Too many labels for a declaration (last: ...)".
    foreach(length 202 203)
        math(EXPR rest "${length} - 1")
        string(REPEAT a ${rest} label)
        redcode_write_limit_case(${folder} names line_${length} "${header}a1\na2\na3\na4\na5\na6\na7\nl${label}\n       dat 0\n")
    endforeach()
    # A comment of 4,000 characters, and an expression of 600.
    string(REPEAT x 3999 comment)
    redcode_write_limit_case(${folder} names comment_4000 "${header};${comment}\n       dat 0\n")
    string(REPEAT +1 292 sum)
    redcode_write_limit_case(${folder} names expression_600 "${header}       mov 0, 1 ${sum}\n")
    # Lines that a backslash joins count as one: 116 and 86 characters, and 116 and 87.
    string(REPEAT +1 50 first_half)
    string(REPEAT +1 43 second_half)
    redcode_write_limit_case(${folder} names joined_202 "${header}       mov 0, 1 ${first_half}\\\n${second_half}\n")
    redcode_write_limit_case(${folder} names joined_203 "${header}       mov 0, 1 ${first_half}\\\n${second_half} \n")
    # A backslash at the very end joins the last line to one that never comes.
    redcode_write_limit_case(${folder} names backslash_at_end "${header}       dat 0 \\\n")
    # Numbers of 19 and 20 digits (leading zeros, which pmars keeps), and 20 digits in two
    # runs that only a blank parts.
    redcode_write_limit_case(${folder} names number_19 "${header}       dat 0000000000000000042\n")
    redcode_write_limit_case(${folder} names number_20 "${header}       dat 00000000000000000042\n")
    redcode_write_limit_case(${folder} names number_parted_20 "${header}       dat 0000000000 0000000042\n")
    # Seven labels that no instruction follows, 219 characters with the blanks between them,
    # which pmars lists in its warning "Discarding these labels: ...", and 220.
    foreach(length 219 220)
        math(EXPR last "${length} - 6 * 31 - 6 - 1")
        string(REPEAT b 29 middle)
        string(REPEAT c ${last} longest)
        string(CONCAT text "${header}       dat 0\nl1${middle}\nl2${middle}\nl3${middle}\n"
                           "l4${middle}\nl5${middle}\nl6${middle}\nl${longest}\n")
        redcode_write_limit_case(${folder} names labels_${length} "${text}")
    endforeach()
    # Values beyond 32 bits, which pmars computes in 64 on both sides: no overflow, the same
    # addresses.
    redcode_write_limit_case(${folder} names values_beyond_32_bits
        "${header}       dat 11111111111\n       dat 4294967296+5\n       dat 2147483647+1\n")
    # A value far beyond the core size, computed, which pmars reduces one core size at a time,
    # some 10^14 times, and each adapter stops.
    redcode_write_limit_case(${folder} names far_beyond_the_core
        "${header}       dat 1000000*1000000*1000000\n")
    set(${names_variable} ${names} PARENT_SCOPE)
endfunction()
