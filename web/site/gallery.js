// The gallery of programs: the saver's embedded program and every example (examples/examples.json
// with its small picture), each a button that loads its program into the editor.
//   const examples = await buildGallery(list, {onEmbedded(), onExample(name)});   [{name, about}]
// Pictures are small and load lazily, so the list costs little on a first visit.

const kThumbnailPixels = 48;

function entry(list, name, about, thumb, onClick) {
  const li = document.createElement("li");
  const button = document.createElement("button");
  button.type = "button";
  button.dataset.program = name;
  button.title = about;
  if (thumb) {
    const img = document.createElement("img");
    img.src = thumb;
    img.alt = "";
    img.width = kThumbnailPixels;
    img.height = kThumbnailPixels;
    img.loading = "lazy";
    img.decoding = "async";
    button.append(img);
  } else {
    const blank = document.createElement("span");
    blank.className = "thumb";
    button.append(blank);
  }
  const label = document.createElement("span");
  label.textContent = name;
  button.append(label);
  button.addEventListener("click", onClick);
  li.append(button);
  list.append(li);
}

export async function buildGallery(list, { onEmbedded, onExample }) {
  list.replaceChildren();
  entry(list, "Embedded program", "The saver's own program: a new texture every scene", null, onEmbedded);
  let examples = [];
  try {
    const listed = await (await fetch("examples/examples.json")).json();
    if (Array.isArray(listed))
      examples = listed.filter((e) => e && typeof e.name === "string" && /^\w{1,64}$/.test(e.name) && typeof e.about === "string");
  } catch (e) {
    examples = [];
  }
  for (const ex of examples) entry(list, ex.name, ex.about, `examples/${ex.name}.thumb.png`, () => onExample(ex.name));
  return examples;
}
