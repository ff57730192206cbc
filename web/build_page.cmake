# Builds the console page with Vite into OUT_DIR, and the desktop program's
# bridge script (src/bridge/, vite.bridge.config.ts) into BRIDGE_OUT_DIR. Run
# as a script by the build (cmake -P) so that a missing package install stops
# it with advice instead of an obscure npm failure.
#   -DPAGE_DIR=<web folder> -DOUT_DIR=<output folder> -DBRIDGE_OUT_DIR=<folder>
#   -DCONTRACT=<the generated contract module> -DTSCONFIG=<tsconfig naming it>
#   [-DANALYTICS_ENDPOINT=<url or /path>] [-DANALYTICS_KEY=<project key>]

if(NOT EXISTS "${PAGE_DIR}/node_modules/.bin/vite")
  message(FATAL_ERROR
    "The console page's npm packages are not installed (web/node_modules is missing). "
    "Run scripts/setup, then build again.")
endif()

# Vite hands VITE_-prefixed settings to the page's code.
# Both are always set, empty or not, so a value in the caller's environment
# can never slip into the page.
set(ENV{VITE_ANALYTICS_ENDPOINT} "${ANALYTICS_ENDPOINT}")
set(ENV{VITE_ANALYTICS_KEY} "${ANALYTICS_KEY}")

# This build's contract, not whichever one the source folder's defaults name.
set(ENV{VANTORR_CONTRACT} "${CONTRACT}")

execute_process(
  COMMAND "${PAGE_DIR}/node_modules/.bin/tsc" --noEmit -p "${TSCONFIG}"
  WORKING_DIRECTORY "${PAGE_DIR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Type-checking the console page failed (tsc in web/).")
endif()

execute_process(
  COMMAND "${PAGE_DIR}/node_modules/.bin/vite" build --outDir "${OUT_DIR}" --emptyOutDir --logLevel warn
  WORKING_DIRECTORY "${PAGE_DIR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Building the console page failed (vite build in web/).")
endif()

# Type-checked above with the page (tsconfig.json holds src/bridge/ too).
execute_process(
  COMMAND "${PAGE_DIR}/node_modules/.bin/vite" build --config vite.bridge.config.ts
          --outDir "${BRIDGE_OUT_DIR}" --emptyOutDir --logLevel warn
  WORKING_DIRECTORY "${PAGE_DIR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Building the desktop bridge script failed (vite build in web/).")
endif()
