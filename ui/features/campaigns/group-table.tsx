/** The requests of one group: main-request radios, split checkboxes, Remove buttons. */
import { useState } from 'react';
import { Link } from 'react-router-dom';
import type { CampaignRequest } from '../../shared/data/campaign-candidates';
import { ScrollRegion } from '../../shared/ui/page-parts';
import { CAMPAIGN_TEXT, FOLD_AT } from './campaign-text';

const ROLE_LABELS: Readonly<Record<string, string>> = { master: 'Main request', member: 'Member' };

function RequestText({ text }: { text: string }) {
  const [open, setOpen] = useState(false);
  const trimmed = text.trim();
  if (trimmed.length <= FOLD_AT) return <>{trimmed}</>;
  return (
    <details open={open} onToggle={(e) => setOpen(e.currentTarget.open)}>
      <summary>Show full text</summary>
      {trimmed}
    </details>
  );
}

export interface GroupTableProps {
  groupKey: string;
  heading: string;
  members: readonly CampaignRequest[];
  persisted: boolean;
  mainId: string | null;
  onPickMain: (id: string) => void;
  splitting: boolean;
  splitIds: readonly string[];
  onToggleSplit: (id: string, on: boolean) => void;
  busy: boolean;
  onRemove: (member: CampaignRequest) => void;
}

export function GroupTable(props: GroupTableProps) {
  const { members, persisted, splitting } = props;
  const showMain = !persisted;
  const showActions = persisted && !splitting;
  const roleOf = (m: CampaignRequest) =>
    ROLE_LABELS[m.campaignRole ?? ''] ?? (persisted ? '—' : 'Member');
  return (
    <ScrollRegion label={`Requests in ${props.heading}`}>
      <table className="data-table">
        <thead>
          <tr>
            {showMain ? <th scope="col">Main</th> : null}
            {splitting ? <th scope="col">Split out</th> : null}
            <th scope="col">Request</th>
            <th scope="col">Role</th>
            <th scope="col">Arrived</th>
            <th scope="col">Request text</th>
            {showActions ? <th scope="col">Actions</th> : null}
          </tr>
        </thead>
        <tbody>
          {members.map((m) => {
            const shown = m.displayId || m.id;
            const isMain = m.campaignRole === 'master';
            return (
              <tr key={m.id}>
                {showMain ? (
                  <td>
                    <input
                      type="radio"
                      name={`${props.groupKey}-main`}
                      aria-label={`Make ${shown} the main request`}
                      checked={props.mainId === m.id}
                      disabled={props.busy}
                      onChange={() => props.onPickMain(m.id)}
                    />
                  </td>
                ) : null}
                {splitting ? (
                  <td>
                    {isMain ? (
                      <span title={CAMPAIGN_TEXT.mainStays}>
                        <span aria-hidden="true">—</span>
                        <span className="visually-hidden">{CAMPAIGN_TEXT.mainStays}</span>
                      </span>
                    ) : (
                      <input
                        type="checkbox"
                        aria-label={`Split out ${shown}`}
                        checked={props.splitIds.includes(m.id)}
                        disabled={props.busy}
                        onChange={(e) => props.onToggleSplit(m.id, e.target.checked)}
                      />
                    )}
                  </td>
                ) : null}
                <td>
                  <Link to={`/requests/${m.id}`}>{shown}</Link>
                </td>
                <td>{roleOf(m)}</td>
                <td className="mono">{(m.arrivalAt ?? '').slice(0, 10)}</td>
                <td>
                  <RequestText text={m.sourceText ?? ''} />
                </td>
                {showActions ? (
                  <td>
                    <button
                      type="button"
                      className="btn btn-sm"
                      aria-label={`Remove ${shown} from the campaign`}
                      disabled={props.busy}
                      onClick={() => props.onRemove(m)}
                    >
                      Remove
                    </button>
                  </td>
                ) : null}
              </tr>
            );
          })}
        </tbody>
      </table>
    </ScrollRegion>
  );
}
