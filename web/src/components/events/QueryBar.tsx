import { ChevronRight, Search, X } from "lucide-preact";
import { useState } from "preact/hooks";
import type { SecurityEvent } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { completionsFor, type Completion } from "../../state/queryCompletion";

interface QueryBarProps {
  queryText: string;
  activeQuery: string;
  queryError: string;
  /** The whole log, whose values the box offers. */
  events: readonly SecurityEvent[];
  searchHistory: readonly string[];
  commands: ConsoleCommands;
}

const LIST_ID = "query-options";
const optionId = (index: number) => `query-option-${index}`;

/**
 * The log search box; Enter or "Search" submits, the X returns to the live
 * log. Typing opens a list of what could come next (field names, then the
 * log's values for the field, or the recent searches in an empty box); the
 * arrow keys move through it, Enter takes an option, Escape closes it. In an
 * empty box, or one still holding the last query run or recalled, arrow-up
 * recalls the recent searches newest first (also with the list open, before
 * an option is highlighted) and arrow-down goes back towards the newest,
 * then opens the list.
 */
export function QueryBar({ queryText, activeQuery, queryError, events, searchHistory, commands }: QueryBarProps) {
  const [open, setOpen] = useState(false);
  const [highlighted, setHighlighted] = useState(-1);
  const [recalled, setRecalled] = useState(-1);
  const options: Completion[] = open ? completionsFor(queryText, events, searchHistory) : [];
  const listShown = options.length > 0;

  const close = () => {
    setOpen(false);
    setHighlighted(-1);
  };
  const accept = (option: Completion) => {
    commands.setQueryText(option.text);
    setRecalled(option.kind === "recent" ? searchHistory.indexOf(option.text) : -1);
    close();
  };
  const submit = (event: Event) => {
    event.preventDefault();
    close();
    setRecalled(-1);
    commands.submitQuery();
  };
  const recall = (step: 1 | -1) => {
    const unchanged = queryText.trim() === "" || queryText === (recalled >= 0 ? searchHistory[recalled] : activeQuery);
    // Down from the box itself (nothing recalled) opens the list instead.
    if (!unchanged || (step === -1 && recalled < 0)) return false;
    let index = recalled + step;
    // The box already shows the newest entry when it holds the query just run.
    if (step === 1 && recalled < 0 && searchHistory[0] === queryText) index += 1;
    if (index >= searchHistory.length) return true;
    setRecalled(Math.max(index, -1));
    commands.setQueryText(index < 0 ? "" : searchHistory[index]!);
    return true;
  };
  const keyDown = (event: KeyboardEvent) => {
    const handled = listShown ? moveInList(event.key) : recallKey(event.key);
    if (handled) event.preventDefault();
    // An open list takes Escape; nothing else on the page should hear it.
    if (handled && event.key === "Escape") event.stopPropagation();
  };
  const moveInList = (key: string): boolean => {
    const last = options.length - 1;
    // The empty box's list holds the recent searches, newest first; up from
    // the box recalls the newest, as a shell does, rather than wrapping to the oldest.
    if (key === "ArrowUp" && highlighted < 0 && queryText.trim() === "") {
      close();
      return recall(1);
    }
    if (key === "ArrowDown") setHighlighted(highlighted >= last ? 0 : highlighted + 1);
    else if (key === "ArrowUp") setHighlighted(highlighted <= 0 ? last : highlighted - 1);
    else if (key === "Enter" && highlighted >= 0 && options[highlighted]) accept(options[highlighted]);
    else if (key === "Escape") close();
    else return false;
    return true;
  };
  const recallKey = (key: string): boolean => {
    if (key === "ArrowUp") return recall(1);
    if (key === "ArrowDown") return recall(-1) || openList();
    return false;
  };
  const openList = () => {
    setOpen(true);
    return true;
  };

  return (
    <>
      <form class="query-bar" onSubmit={submit}>
        <Search class="query-icon" size={15} aria-hidden="true" />
        <div
          class="query-combobox"
          role="combobox"
          aria-expanded={listShown}
          aria-haspopup="listbox"
          aria-owns={LIST_ID}
        >
          <input
            type="text"
            aria-label="Search security logs"
            aria-autocomplete="list"
            aria-controls={LIST_ID}
            aria-activedescendant={listShown && highlighted >= 0 ? optionId(highlighted) : undefined}
            placeholder="event = AUTH_LOGIN_FAILED AND user = deploy"
            spellcheck={false}
            autocomplete="off"
            value={queryText}
            onInput={(event) => {
              commands.setQueryText(event.currentTarget.value);
              setOpen(true);
              setHighlighted(-1);
              setRecalled(-1);
            }}
            onKeyDown={keyDown}
            onBlur={close}
          />
        </div>
        <button type="submit" class="button">
          Search
          <ChevronRight size={13} aria-hidden="true" />
        </button>
        {activeQuery !== "" && (
          <button type="button" class="clear-query" aria-label="Clear log filter" onClick={commands.clearQuery}>
            <X size={13} aria-hidden="true" />
          </button>
        )}
        <ul id={LIST_ID} role="listbox" aria-label="Query suggestions" class="query-options" hidden={!listShown}>
          {options.map((option, index) => (
            <li
              key={option.text}
              id={optionId(index)}
              role="option"
              aria-selected={index === highlighted}
              class={index === highlighted ? "query-option highlighted" : "query-option"}
              // Pressing keeps the focus in the box, so its blur does not close the list first.
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => accept(option)}
            >
              <span class="option-kind" aria-hidden="true">
                {option.kind}
              </span>
              {option.label}
            </li>
          ))}
        </ul>
      </form>
      <div class="visually-hidden" aria-live="polite">
        {listShown ? `${options.length} suggestion${options.length === 1 ? "" : "s"}, arrow keys to choose` : ""}
      </div>
      {queryError !== "" && (
        <div class="query-error" role="alert">
          {queryError}
        </div>
      )}
    </>
  );
}
