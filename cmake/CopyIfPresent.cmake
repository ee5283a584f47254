# cmake -DFROM=folder -DTO=folder -P CopyIfPresent.cmake: copies FROM's contents into TO when FROM exists.
# A borrowed game folder from a build older than the application icon has none to give.
if(IS_DIRECTORY "${FROM}")
  file(COPY "${FROM}/" DESTINATION "${TO}")
endif()
