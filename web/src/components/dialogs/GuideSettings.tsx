import type { BackgroundMotion } from "../../state/consoleState";
import type { ConsoleCommands } from "../../state/consoleCommands";

interface GuideSettingsProps {
  backgroundMotion: BackgroundMotion;
  notificationsOn: boolean;
  commands: ConsoleCommands;
}

const MOTIONS: { value: BackgroundMotion; label: string }[] = [
  { value: "still", label: "still (default)" },
  { value: "full", label: "full" },
];

/** The field guide's two settings for a window that sits docked while the player works elsewhere. */
export function GuideSettings({ backgroundMotion, notificationsOn, commands }: GuideSettingsProps) {
  return (
    <div class="guide-settings">
      <fieldset class="guide-setting">
        <legend>Motion while in the background</legend>
        {MOTIONS.map(({ value, label }) => (
          <label key={value}>
            <input
              type="radio"
              name="background-motion"
              value={value}
              checked={backgroundMotion === value}
              onChange={() => commands.chooseBackgroundMotion(value)}
            />
            {label}
          </label>
        ))}
      </fieldset>
      <div class="guide-setting">
        <label>
          <input
            type="checkbox"
            role="switch"
            aria-describedby="notifications-note"
            checked={notificationsOn}
            onChange={(event) => {
              const wanted = event.currentTarget.checked;
              // The switch shows the state the page has, not the click:
              // turning it on can be refused.
              event.currentTarget.checked = notificationsOn;
              void commands.setNotifications(wanted);
            }}
          />
          Notifications
        </label>
        <span id="notifications-note" class="guide-setting-note">
          a new alert while you work in another window
        </span>
      </div>
    </div>
  );
}
