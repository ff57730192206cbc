import { ChevronRight, Search, X } from "lucide-preact";
import type { ConsoleCommands } from "../../state/consoleCommands";

interface QueryBarProps {
  queryText: string;
  activeQuery: string;
  queryError: string;
  commands: ConsoleCommands;
}

/** The log search box; Enter or "Search" submits, the X returns to the live log. */
export function QueryBar({ queryText, activeQuery, queryError, commands }: QueryBarProps) {
  const submit = (event: Event) => {
    event.preventDefault();
    commands.submitQuery();
  };
  return (
    <>
      <form class="query-bar" onSubmit={submit}>
        <Search class="query-icon" size={15} aria-hidden="true" />
        <input
          type="text"
          aria-label="Search security logs"
          placeholder="event = AUTH_LOGIN_FAILED AND user = deploy"
          spellcheck={false}
          autocomplete="off"
          value={queryText}
          onInput={(event) => commands.setQueryText(event.currentTarget.value)}
        />
        <button type="submit" class="button">
          Search
          <ChevronRight size={13} aria-hidden="true" />
        </button>
        {activeQuery !== "" && (
          <button type="button" class="clear-query" aria-label="Clear log filter" onClick={commands.clearQuery}>
            <X size={13} aria-hidden="true" />
          </button>
        )}
      </form>
      {queryError !== "" && (
        <div class="query-error" role="alert">
          {queryError}
        </div>
      )}
    </>
  );
}
