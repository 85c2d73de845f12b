# The browser build defines OpenAL's targets itself (cmake/web.cmake).
set(OpenAL_FOUND TRUE)
