# The API reference: target "docs" runs Doxygen over the installed headers and writes HTML to
# docs/html/index.html in the build folder. A public name without a /// comment, or a comment
# Doxygen cannot read, fails the target.
find_package(Doxygen 1.9)
if(NOT DOXYGEN_FOUND)
    message(STATUS "Doxygen not found: no docs target (scripts/setup installs it)")
    return()
endif()

get_property(headers GLOBAL PROPERTY PELORIN_DOCUMENTED_HEADERS)
set(main_page ${PROJECT_SOURCE_DIR}/docs/index.md)

set(DOXYGEN_PROJECT_NAME Pelorin)
set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
set(DOXYGEN_PROJECT_BRIEF "A picture component and image control for Qt 6")
set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${main_page})
# Files are named as a program includes them: "classlib/Controls.h", "Pelorin/Version.h".
set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/export)
set(DOXYGEN_STRIP_FROM_INC_PATH ${DOXYGEN_STRIP_FROM_PATH})
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
set(DOXYGEN_EXTRACT_ALL NO)
set(DOXYGEN_EXTRACT_PRIVATE NO)
set(DOXYGEN_EXTRACT_STATIC NO)
set(DOXYGEN_HIDE_FRIEND_COMPOUNDS YES)
# Namespaces named detail hold what templates in the headers need and users never name.
set(DOXYGEN_EXCLUDE_SYMBOLS "*::detail")
set(DOXYGEN_DISTRIBUTE_GROUP_DOC YES)
set(DOXYGEN_SORT_MEMBER_DOCS NO)
set(DOXYGEN_QUIET YES)
set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
set(DOXYGEN_WARN_IF_DOC_ERROR YES)
set(DOXYGEN_WARN_NO_PARAMDOC NO)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_GENERATE_HTML YES)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_GENERATE_TREEVIEW YES)
set(DOXYGEN_HAVE_DOT NO)
# Macros that mean nothing to a reader become nothing: the export marks of the four libraries.
# Doxygen reads Qt's signals and slots sections and Q_PROPERTY itself; the rest of Qt's class
# macros only declare what moc writes.
set(DOXYGEN_ENABLE_PREPROCESSING YES)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
set(DOXYGEN_SEARCH_INCLUDES NO)
set(DOXYGEN_PREDEFINED
    PELORIN_EXPORT= PELORIN_CLASSLIB_EXPORT= PELORIN_NET_EXPORT= PELORIN_IMAGING_EXPORT=
    PELORIN_NO_EXPORT= PELORIN_CLASSLIB_NO_EXPORT= PELORIN_NET_NO_EXPORT=
    PELORIN_IMAGING_NO_EXPORT=
    Q_OBJECT= Q_GADGET= Q_INVOKABLE= "Q_ENUM(x)=" "Q_ENUM_NS(x)=" "Q_FLAG(x)="
    "Q_NAMESPACE_EXPORT(x)=" Q_NAMESPACE= "Q_DECLARE_PRIVATE(x)=" "Q_DECLARE_PRIVATE_D(p,x)="
    "Q_DISABLE_COPY(x)=" "Q_DISABLE_COPY_MOVE(x)=" "Q_DECLARE_METATYPE(x)=")

doxygen_add_docs(docs ${main_page} ${headers} COMMENT "API reference: ${DOXYGEN_OUTPUT_DIRECTORY}/html")
